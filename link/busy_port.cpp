/*
 * Builds the message for a serial port that another program holds. busy_port_reason looks for a
 * lock file that names a live process first, then searches /proc for a process with the device
 * node open, and the first one found goes into the text. When both find nobody, a running modem
 * manager is mentioned as a possible holder. Ids from either search pass through other_process,
 * which gives them a name and drops this program's own.
 */
#include "link/busy_port.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

namespace fs = std::filesystem;

constexpr const char* modem_manager = "ModemManager";

struct Process {
    long id = 0;
    std::string name;
};

// The name is empty when the process has ended, since the stream then fails to open; other_process
// relies on that. Linux cuts these names to 15 characters, which "ModemManager" fits.
std::string process_name(long id) {
    std::ifstream comm("/proc/" + std::to_string(id) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// A running process other than this one, by its id.
std::optional<Process> other_process(long id) {
    if (id <= 0 || id == static_cast<long>(::getpid()))
        return std::nullopt;
    std::string name = process_name(id);
    if (name.empty())
        return std::nullopt; // gone, and its lock file stale
    return Process{id, std::move(name)};
}

std::optional<long> process_id(const fs::path& folder) {
    const std::string name = folder.filename().string();
    // /proc also holds entries such as "self" and "meminfo"; std::stol would throw on those.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stol(name);
}

// "/dev/ttyUSB0" gives "LCK..ttyUSB0", and "/dev/serial/by-id/x" gives "LCK..serial_by-id_x":
// without its slashes the name stays a single file in the lock folder.
std::string lock_file_name(const std::string& opened_as) {
    std::string name = opened_as.starts_with("/dev/") ? opened_as.substr(5) : opened_as;
    for (char& c : name)
        if (c == '/')
            c = '_';
    return "LCK.." + name;
}

// The holder's lock names the device by the name it was opened by: this one, or the device node
// it leads to.
std::optional<Process> lock_file_holder(const std::string& device,
                                        const std::vector<std::string>& folders) {
    std::vector<std::string> names{device};
    std::error_code error;
    if (const fs::path node = fs::canonical(device, error); !error && node != device)
        names.push_back(node.string());
    for (const std::string& name : names)
        for (const std::string& folder : folders) {
            std::ifstream lock(fs::path(folder) / lock_file_name(name));
            long id = 0;
            // Reads the id as decimal text, skipping leading blanks. A missing file or one without
            // a number fails here, and the search goes on to the next folder.
            if (lock >> id)
                if (auto holder = other_process(id))
                    return holder;
        }
    return std::nullopt;
}

// A process that has the device open. Only the user's own processes (or every one, for root)
// show their open files.
std::optional<Process> open_file_holder(dev_t device) {
    std::error_code error;
    for (const auto& folder : fs::directory_iterator("/proc", error)) {
        const auto id = process_id(folder.path());
        if (!id || *id == static_cast<long>(::getpid()))
            continue;
        // Kept apart from the outer error: a process whose fd folder may not be read yields an
        // empty loop, and the scan moves on to the next process.
        std::error_code unreadable;
        for (const auto& fd : fs::directory_iterator(folder.path() / "fd", unreadable)) {
            struct stat status {};
            // stat follows the fd link to the open file itself, so comparing device numbers finds
            // the holder whatever name it opened the device by.
            if (::stat(fd.path().c_str(), &status) == 0 && S_ISCHR(status.st_mode) &&
                status.st_rdev == device)
                if (auto holder = other_process(*id))
                    return holder;
        }
    }
    return std::nullopt;
}

std::optional<Process> running(const std::string& name) {
    std::error_code error;
    for (const auto& folder : fs::directory_iterator("/proc", error))
        if (const auto id = process_id(folder.path()); id && process_name(*id) == name)
            return Process{*id, name};
    return std::nullopt;
}

std::string named(const Process& process) {
    return process.name + " (process " + std::to_string(process.id) + ")";
}

const std::string modem_manager_remedy =
    std::string(modem_manager) +
    " takes USB modems as they are plugged in: stop it while you program "
    "(sudo systemctl stop " +
    modem_manager +
    "), or keep it away from this adapter for good with a udev rule that sets "
    "ENV{ID_MM_DEVICE_IGNORE}=\"1\" for it.";

} // namespace

std::string busy_port_reason(const std::string& device,
                             const std::vector<std::string>& lock_folders) {
    std::string why = device + ": in use by another program";
    std::optional<Process> holder = lock_file_holder(device, lock_folders);
    struct stat status {};
    // st_rdev identifies a device only for a device node, so any other path skips the scan.
    if (!holder && ::stat(device.c_str(), &status) == 0 && S_ISCHR(status.st_mode))
        holder = open_file_holder(status.st_rdev);
    if (holder) {
        why += " (" + holder->name + ", process " + std::to_string(holder->id) + ")";
        if (holder->name == modem_manager)
            why += "\n" + modem_manager_remedy;
        return why;
    }
    // A modem manager runs as another user, so neither its lock nor its open files show.
    if (const auto manager = running(modem_manager))
        why += "\n" + named(*manager) + " is running and may hold it. " + modem_manager_remedy;
    return why;
}

} // namespace corvane

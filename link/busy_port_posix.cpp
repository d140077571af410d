// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/busy_port.h"

#include "link/process_names.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace corvane {

namespace {

namespace fs = std::filesystem;

constexpr const char* modem_manager = "ModemManager";

struct Process {
    long id = 0;
    std::string name;
    std::string lock_file; // the lock file it holds the device by, if that is how
};

// A running process other than this one, by its id.
std::optional<Process> other_process(long id) {
    if (id == static_cast<long>(::getpid()))
        return std::nullopt;
    std::string name = program_name(id);
    if (name.empty())
        return std::nullopt; // gone
    return Process{id, std::move(name), {}};
}

std::optional<long> process_id(const fs::path& folder) {
    const std::string name = folder.filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stol(name);
}

std::optional<Process> lock_file_holder(dev_t device, const std::vector<std::string>& folders) {
    for (const Device_Lock& lock : locks_of_device(device, folders))
        if (lock.process != 0)
            if (auto holder = other_process(lock.process)) {
                holder->lock_file = lock.path;
                return holder;
            }
    return std::nullopt;
}

// A lock file of the device that names no live process but keeps it all the same: one that a
// program holds while it writes it, or one this user may not remove.
std::optional<std::string> lock_file_in_the_way(dev_t device,
                                                const std::vector<std::string>& folders) {
    for (const Device_Lock& lock : locks_of_device(device, folders))
        if (lock.process == 0 || !process_exists(lock.process))
            return lock.path;
    return std::nullopt;
}

// A process with an advisory lock on the device node, from the system's table of locks: lines
// such as "1: FLOCK  ADVISORY  WRITE 4711 00:1a:3 0 EOF", where 00:1a is the file system's
// device number in hexadecimal and 3 the node's number in it.
std::optional<Process> advisory_lock_holder(const struct stat& node) {
    std::ifstream table("/proc/locks");
    std::string line;
    while (std::getline(table, line)) {
        if (line.find("->") != std::string::npos)
            continue; // a process waiting for the lock, not holding it
        std::istringstream fields(line);
        std::string number, kind, mode, access, place;
        long id = 0;
        if (!(fields >> number >> kind >> mode >> access >> id >> place))
            continue;
        unsigned file_system_major = 0, file_system_minor = 0;
        unsigned long inode = 0;
        if (std::sscanf(place.c_str(), "%x:%x:%lu", &file_system_major, &file_system_minor,
                        &inode) == 3 &&
            makedev(file_system_major, file_system_minor) == node.st_dev && inode == node.st_ino)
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
        std::error_code unreadable;
        for (const auto& fd : fs::directory_iterator(folder.path() / "fd", unreadable)) {
            struct stat status {};
            if (::stat(fd.path().c_str(), &status) == 0 && S_ISCHR(status.st_mode) &&
                status.st_rdev == device)
                if (auto holder = other_process(*id))
                    return holder;
        }
    }
    return std::nullopt;
}

std::optional<Process> holder_of(const std::string& device,
                                 const std::vector<std::string>& lock_folders) {
    struct stat node {};
    if (::stat(device.c_str(), &node) != 0 || !S_ISCHR(node.st_mode))
        return std::nullopt;
    if (auto holder = lock_file_holder(node.st_rdev, lock_folders))
        return holder;
    // Whoever else has the device open is not the one a lock file keeps out.
    if (const auto lock = lock_file_in_the_way(node.st_rdev, lock_folders))
        return Process{0, {}, *lock};
    if (auto holder = advisory_lock_holder(node))
        return holder;
    return open_file_holder(node.st_rdev);
}

std::optional<Process> running(const std::string& name) {
    std::error_code error;
    for (const auto& folder : fs::directory_iterator("/proc", error))
        if (const auto id = process_id(folder.path()); id && program_name(*id) == name)
            return Process{*id, name, {}};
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
    if (const auto holder = holder_of(device, lock_folders)) {
        if (holder->id == 0)
            return why + " (by the lock file " + holder->lock_file + ")";
        why += " (" + holder->name + ", process " + std::to_string(holder->id) +
               (holder->lock_file.empty() ? "" : ", by the lock file " + holder->lock_file) + ")";
        if (holder->name == modem_manager)
            why += "\n" + modem_manager_remedy;
        return why;
    }
    // A modem manager runs as another user, so its open files do not show.
    if (const auto manager = running(modem_manager))
        why += "\n" + named(*manager) + " is running and may hold it. " + modem_manager_remedy;
    return why;
}

} // namespace corvane

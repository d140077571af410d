// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial_lock_files.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

namespace fs = std::filesystem;

bool is_device(const fs::path& path, dev_t number) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode) &&
           status.st_rdev == number;
}

// A lock file's name has every '/' of the path turned into '_', so each '_' may stand for
// either. The folders that exist tell which: only a '_' after the name of a folder may be a '/'.
// So the search goes no further than the folders there are, whatever a name in a folder that
// everyone may write holds.
bool spelt_path_is(const fs::path& folder, std::string_view rest,
                   const std::function<bool(const fs::path&)>& wanted) {
    for (std::size_t cut = rest.find('_'); cut != std::string_view::npos;
         cut = rest.find('_', cut + 1)) {
        const std::string_view name = rest.substr(0, cut);
        if (name == "." || name == "..")
            continue;
        const fs::path inner = folder / std::string(name);
        std::error_code error;
        if (cut > 0 && fs::is_directory(inner, error) &&
            spelt_path_is(inner, rest.substr(cut + 1), wanted))
            return true;
    }
    return wanted(folder / std::string(rest));
}

// Whether the lock file's name is that of a path to the device: /dev/ was left out of the name,
// and an outer path begins with the '_' of its leading '/'.
bool names_device(std::string_view lock_name, dev_t number) {
    if (!lock_name.starts_with(lock_file_prefix))
        return false;
    const std::string_view spelt = lock_name.substr(lock_file_prefix.size());
    const auto is_it = [number](const fs::path& path) { return is_device(path, number); };
    return spelt_path_is("/dev", spelt, is_it) ||
           (spelt.starts_with('_') && spelt_path_is("/", spelt.substr(1), is_it));
}

} // namespace

std::string lock_file_of(const std::string& opened_as, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        const std::string path = (fs::path(folder) / lock_file_name(opened_as)).string();
        if (::access(folder.c_str(), R_OK) == 0 &&
            (::access(path.c_str(), F_OK) == 0 || ::access(folder.c_str(), W_OK) == 0))
            return path;
    }
    return {};
}

std::optional<long> lock_file_process(const std::string& path) {
    std::ifstream lock(path);
    long id = 0;
    if (lock >> id && id > 0)
        return id;
    return std::nullopt;
}

std::vector<Device_Lock> locks_of_device(dev_t number, const std::vector<std::string>& folders) {
    std::vector<Device_Lock> locks;
    for (const std::string& folder : folders) {
        std::error_code error;
        for (const auto& file : fs::directory_iterator(folder, error)) {
            const std::string path = file.path().string();
            if (!names_device(file.path().filename().string(), number))
                continue;
            locks.push_back({path, lock_file_process(path).value_or(0)});
        }
    }
    return locks;
}

bool lock_file_in_use(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

std::optional<std::string> why_lock_file_unwritable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? std::nullopt : std::optional<std::string>(std::strerror(errno));
    // As long as the serial layer's own: the process id, the program and the machine.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string text = std::to_string(::getpid()) + "\ncorvane\n" + host + "\n";
    std::optional<std::string> why;
    for (std::string_view rest = text; !why && !rest.empty();) {
        const ssize_t count = ::write(fd, rest.data(), rest.size());
        if (count > 0)
            rest.remove_prefix(static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR)
            why = std::strerror(count == 0 ? EIO : errno);
    }
    if (!why && ::fsync(fd) != 0)
        why = std::strerror(errno);
    ::close(fd);
    ::unlink(path.c_str());
    return why;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace corvane {

// The serial lock files that programs leave while they hold a port: LCK..ttyUSB0 for a port
// opened as /dev/ttyUSB0, LCK.._tmp_modem for one opened as /tmp/modem, the holder's process id
// on the first line. The serial layer takes such a file for the name a port is opened by, and
// other serial programs take theirs, each in the first of these folders it may use.
inline const std::vector<std::string> serial_lock_folders{
    "/var/lock", "/etc/locks", "/var/spool/locks",  "/var/spool/uucp",
    "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock"};

inline constexpr std::string_view lock_file_prefix = "LCK..";

// The name of the lock file for a port opened as `opened_as`, as serial layers spell it: /dev/ left
// out and every other '/' turned into '_' (LCK..ttyUSB0, LCK..pts_3, LCK.._tmp_modem).
inline std::string lock_file_name(std::string opened_as) {
    if (opened_as.starts_with("/dev/"))
        opened_as.erase(0, 5);
    for (char& c : opened_as)
        if (c == '/')
            c = '_';
    return std::string(lock_file_prefix) + opened_as;
}

// The lock file that an opener of `opened_as` takes, as the serial layer picks it: in the first
// folder it may read where that file is already, or which it may write. Empty when none fits.
std::string lock_file_of(const std::string& opened_as,
                         const std::vector<std::string>& folders = serial_lock_folders);

// The process id on the lock file's first line, in the serial layer's form ("4711") or the
// older one ("      4711", maybe followed by the program and the user).
std::optional<long> lock_file_process(const std::string& path);

struct Device_Lock {
    std::string path; // the lock file
    long process = 0; // 0: the file names no process (empty, or garbled)
};

// The lock files in `folders` that lock the character device `number` by any of its names.
std::vector<Device_Lock> locks_of_device(dev_t number, const std::vector<std::string>& folders);

// Whether a program holds the lock file itself with an advisory lock, as the serial layer does
// from the moment it creates the file until it lets the port go: the file may not hold the
// process id yet.
bool lock_file_in_use(const std::string& path);

// Why this process cannot write the lock file `path` where none is, in the system's words ("File
// too large", "No space left on device"), found by writing one as the serial layer does and
// removing it again; nothing when it can, or when a lock file is there.
std::optional<std::string> why_lock_file_unwritable(const std::string& path);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Where serial lock files are and how they are named: the convention of the serial programs of
// the system, which the serial layer follows when it takes and reads such files. (The simulated
// phone, which depends on nothing of ours, passes over the pseudo-terminals such files name by the
// same convention; its test holds the two together.)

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

} // namespace corvane

#pragma once

#include <string>
#include <vector>

namespace corvane {

// Where serial lock files are kept: the serial layer locks a port opened as /dev/ttyUSB0 with
// LCK..ttyUSB0 there, and one opened as /tmp/modem with LCK.._tmp_modem, the holder's process id on
// the file's first line.
inline const std::vector<std::string> serial_lock_folders{"/var/lock", "/run/lock"};

// Why `device` cannot be had, once another program holds it, in words the user can act on:
// "/dev/ttyUSB0: in use by another program", with the holder by name and process id where the
// system tells, as in "(minicom, process 4711)" (a lock file of the name the device was opened
// by, or a process that has the device open), and on a line of its own the usual remedy when a
// modem manager, which takes USB modems as they are plugged in, holds it or may hold it. This
// program's own process never counts as the holder. (Linux: /proc.)
std::string busy_port_reason(const std::string& device,
                             const std::vector<std::string>& lock_folders = serial_lock_folders);

} // namespace corvane

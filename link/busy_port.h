#pragma once

#include <string>
#include <vector>

namespace corvane {

// Where serial lock files are kept: the serial layer locks a port opened as /dev/ttyUSB0 with
// LCK..ttyUSB0 there, and one opened as /tmp/modem with LCK.._tmp_modem, the holder's process id on
// the file's first line.
inline const std::vector<std::string> serial_lock_folders{"/var/lock", "/run/lock"};

// Why a serial device that another program holds is busy, in words the user can act on: the
// holder by name and process id where the system tells (a lock file of the name the device was
// opened by, or a process that has the device open), and the usual remedy when a modem manager,
// which takes USB modems as they are plugged in, holds it or may hold it. Empty when the system
// tells nothing. This program's own process never counts as the holder. (Linux: /proc.)
std::string busy_port_holder(const std::string& device,
                             const std::vector<std::string>& lock_folders = serial_lock_folders);

} // namespace corvane

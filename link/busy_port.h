// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/serial_lock_files.h"

#include <string>
#include <vector>

namespace corvane {

// Why `device` cannot be had, once another program holds it, in words the user can act on:
// "/dev/ttyUSB0: in use by another program", with the holder by name and process id where the
// system tells, as in "(minicom, process 4711)", and the lock file it holds the device by, as in
// "(minicom, process 4711, by the lock file /var/lock/LCK..ttyUSB0)"; a lock file in the way that
// names no running process is named alone, "(by the lock file /var/lock/LCK..ttyUSB0)". On a line
// of its own comes the usual remedy when a modem manager, which takes USB modems as they are
// plugged in, holds it or may hold it.
//
// The system tells every user of a serial lock file that names the device by any of its names
// (see serial_lock_files.h) and of an advisory lock on the device, which this program takes on
// every port; it tells of a process that merely has the device open only when the process is
// the user's own (or to root). This program's own process never counts as the holder.
// (Linux: /proc.)
std::string busy_port_reason(const std::string& device,
                             const std::vector<std::string>& lock_folders = serial_lock_folders);

} // namespace corvane

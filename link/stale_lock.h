// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/serial_lock_files.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// A serial lock file left behind by a program that ended without letting its port go (it
// crashed, or was killed), or one that names no process at all (empty, or garbled): it still
// keeps every other program from the port.
struct Stale_Lock {
    std::string path;
    long process = 0; // 0: the file names none
};

// The lock file an opener of `opened_as` must take, when no live process is in it: the process
// that left it has ended, or it names none and no program holds the file while it writes it.
std::optional<Stale_Lock>
stale_lock_of(const std::string& opened_as,
              const std::vector<std::string>& folders = serial_lock_folders);

// Removes the lock file where this user may; false when it stays.
bool remove_stale_lock(const Stale_Lock& lock);

// Why `device` cannot be opened while the lock file stays, with what to do about it:
// "/dev/ttyUSB0: locked by the stale lock file /var/lock/LCK..ttyUSB0 of process 4711, which has
// ended" (or "..., which names no process"), and on a line of its own who may remove it.
std::string stale_lock_reason(const std::string& device, const Stale_Lock& lock);

// Why the lock file of `opened_as` could not be taken when none is there: "/dev/pts/3: cannot
// write the lock file /run/lock/LCK..pts_3: File too large". Nothing when it could be written.
std::optional<std::string>
unwritable_lock_reason(const std::string& device, const std::string& opened_as,
                       const std::vector<std::string>& folders = serial_lock_folders);

} // namespace corvane

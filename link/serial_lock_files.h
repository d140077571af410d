// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/serial_lock_names.h"

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace corvane {

// The folders and names of lock files are in serial_lock_names.h.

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

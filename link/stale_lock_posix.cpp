// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/stale_lock.h"

#include "link/process_names.h"

#include <cerrno>

#include <unistd.h>

namespace corvane {

// Decides whether the lock file that bars a port was left behind, removes it, and words the
// reasons why a port cannot be had. Both lookups begin with lock_file_of, and an empty path from
// it ends them without a result. A Stale_Lock carries the path and the process id from the first
// lookup to the removal and the message, with 0 standing for a file that names no process.
std::optional<Stale_Lock> stale_lock_of(const std::string& opened_as,
                                        const std::vector<std::string>& folders) {
    const std::string path = lock_file_of(opened_as, folders);
    if (path.empty())
        return std::nullopt;
    // A file this user may not read may well name a live process.
    if (::access(path.c_str(), R_OK) != 0)
        return std::nullopt;
    // A named process decides by whether it still exists. Without an id the file counts as live
    // while some program has it in use, because its owner may not have written the id yet.
    const auto id = lock_file_process(path);
    if (id ? process_exists(*id) : lock_file_in_use(path))
        return std::nullopt;
    return Stale_Lock{path, id.value_or(0)};
}

bool remove_stale_lock(const Stale_Lock& lock) {
    // A file that is already gone counts as removed: the port is free of it either way.
    return ::unlink(lock.path.c_str()) == 0 || errno == ENOENT;
}

std::string stale_lock_reason(const std::string& device, const Stale_Lock& lock) {
    const std::string whose =
        lock.process != 0 ? " of process " + std::to_string(lock.process) + ", which has ended"
                          : ", which names no process";
    return device + ": locked by the stale lock file " + lock.path + whose +
           "\nIt is not yours to remove: ask an administrator to remove it (sudo rm " + lock.path +
           ").";
}

std::optional<std::string> unwritable_lock_reason(const std::string& device,
                                                  const std::string& opened_as,
                                                  const std::vector<std::string>& folders) {
    const std::string path = lock_file_of(opened_as, folders);
    if (path.empty())
        return std::nullopt;
    const auto why = why_lock_file_unwritable(path);
    if (!why)
        return std::nullopt;
    return device + ": cannot write the lock file " + path + ": " + *why;
}

} // namespace corvane

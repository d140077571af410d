// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/stale_lock.h"

#include "link/process_names.h"

#include <cerrno>

#include <unistd.h>

namespace corvane {

std::optional<Stale_Lock> stale_lock_of(const std::string& opened_as,
                                        const std::vector<std::string>& folders) {
    const std::string path = lock_file_of(opened_as, folders);
    if (path.empty())
        return std::nullopt;
    const auto id = lock_file_process(path);
    if (!id || process_exists(*id))
        return std::nullopt;
    return Stale_Lock{path, *id};
}

bool remove_stale_lock(const Stale_Lock& lock) {
    return ::unlink(lock.path.c_str()) == 0 || errno == ENOENT;
}

std::string stale_lock_reason(const std::string& device, const Stale_Lock& lock) {
    return device + ": locked by the stale lock file " + lock.path + " of process " +
           std::to_string(lock.process) +
           ", which has ended\nIt is not yours to remove: ask an administrator to remove it "
           "(sudo rm " +
           lock.path + ").";
}

} // namespace corvane

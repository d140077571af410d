// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/reopen_guard.h"

#include "link/serial_device.h"

#include <filesystem>

#include <sys/stat.h>

namespace corvane {

namespace {

// The links from `path` to the node it ends at, each with the time it was made; empty when the
// path is no link. A link cannot be changed in place, so one pointed elsewhere is a new file.
std::vector<Reopen_Guard::Link_Stamp> links_on_the_way(std::filesystem::path path) {
    std::vector<Reopen_Guard::Link_Stamp> links;
    struct stat status {};
    // The system gives up after 40 links as well.
    while (links.size() < 40 && ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        links.push_back(
            {status.st_dev, status.st_ino,
             std::int64_t{status.st_ctim.tv_sec} * 1'000'000'000 + status.st_ctim.tv_nsec});
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = path.parent_path() / target; // an absolute target replaces the whole path
    }
    return links;
}

} // namespace

void Reopen_Guard::opened(const std::string& path) {
    m_links = links_on_the_way(path);
    m_pseudo_terminal_by_number = m_links.empty() && is_pseudo_terminal(path);
}

bool Reopen_Guard::may_reopen(const std::string& path) const {
    if (m_pseudo_terminal_by_number || !is_serial_device(path))
        return false;
    if (!is_pseudo_terminal(path))
        return true;
    // A pseudo-terminal named by a path that is no link is whoever has that number now; behind a
    // link, only a link made since the last opening points at a phone rather than at such a one.
    const auto links = links_on_the_way(path);
    return !links.empty() && links != m_links;
}

} // namespace corvane

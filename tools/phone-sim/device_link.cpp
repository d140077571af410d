// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/phone-sim/device_link.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

// Puts a symbolic link to the device at the chosen path in one step and takes it away again at the
// end, if it is still this object's own.
Device_Link::Device_Link(std::string link_path, const std::string& device_path)
    : m_link_path(std::move(link_path)), m_device_path(device_path) {
    struct stat existing {};
    // lstat looks at the link itself, so a dangling link can be replaced too; a path with nothing
    // there passes.
    if (lstat(m_link_path.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode))
        throw std::runtime_error("will not replace " + m_link_path + ": not a symbolic link");
    // Made beside the target and renamed over it, so the path never points nowhere.
    const std::string temporary = m_link_path + ".new." + std::to_string(getpid());
    if (symlink(device_path.c_str(), temporary.c_str()) != 0)
        throw std::runtime_error("cannot make the link " + temporary + ": " + std::strerror(errno));
    if (rename(temporary.c_str(), m_link_path.c_str()) != 0) {
        // Saved first because unlink can overwrite errno. The temporary link is removed here since
        // no destructor runs after a throwing constructor.
        const int error = errno;
        unlink(temporary.c_str());
        throw std::runtime_error("cannot make the link " + m_link_path + ": " +
                                 std::strerror(error));
    }
}

Device_Link::~Device_Link() {
    std::error_code error;
    // A missing path or one that is no link reads as empty, without an exception, and so is left
    // alone, as is a link that now points elsewhere.
    if (std::filesystem::read_symlink(m_link_path, error) == m_device_path)
        unlink(m_link_path.c_str());
}

} // namespace corvane

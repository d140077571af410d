// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/permission_remedy.h"

#include <cerrno>
#include <grp.h>
#include <unistd.h>

namespace corvane {

std::string permission_remedy(const std::string& device) {
    // errno is read only after access has failed, when it holds the cause. A missing device gives
    // another error than EACCES and so no advice.
    if (::access(device.c_str(), R_OK | W_OK) == 0 || errno != EACCES)
        return {};
    struct stat status {};
    if (::stat(device.c_str(), &status) != 0)
        return {};
    const group* owner = ::getgrgid(status.st_gid);
    // A group without a name is passed on as empty text, since a std::string must not be built
    // from a null pointer.
    return permission_remedy(device, status, owner && owner->gr_name ? owner->gr_name : "");
}

std::string permission_remedy(const std::string& device, const struct stat& status,
                              const std::string& group_name) {
    // Both group bits are needed: mode 0660 passes, 0640 does not, as joining the group would not
    // give write access.
    const bool group_may_use = (status.st_mode & S_IRGRP) && (status.st_mode & S_IWGRP);
    if (!group_may_use || status.st_gid == 0 || group_name.empty())
        return "Ask an administrator for read and write access to " + device + ".";
    return "The group \"" + group_name + "\" owns " + device +
           ": add your user to it (sudo usermod -aG " + group_name +
           " $USER), then log out and in again.";
}

} // namespace corvane

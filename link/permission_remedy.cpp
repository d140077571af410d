/*
 * Turns a refused access to a device into advice for the user. Only when the system denies
 * permission is the device's group looked up and named in the command to join it; without a group
 * name the advice stays general.
 */
#include "link/permission_remedy.h"

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

std::string permission_remedy(const std::string& device) {
    if (::access(device.c_str(), R_OK | W_OK) == 0 || errno != EACCES)
        return {};
    struct stat status {};
    if (::stat(device.c_str(), &status) != 0)
        return {};
    const group* owner = ::getgrgid(status.st_gid);
    if (!owner || !owner->gr_name)
        return "Ask for read and write access to " + device + ".";
    const std::string name = owner->gr_name;
    return "The group \"" + name + "\" owns " + device +
           ": add your user to it (sudo usermod -aG " + name +
           " $USER), then log out and in again.";
}

} // namespace corvane

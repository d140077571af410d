#include "link_port_switch.h"

#include "comm_functions.h"
#include "port_names.h"

#ifndef _WIN32
#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane {

void Link_Port_Switch::close_port() {
    Close_Port(handle_);
}

void Link_Port_Switch::open_port(const std::string& port_text, const std::string& baud_rate,
                                 const std::string& parity) {
    const std::string name = port_name_from_text(port_text);
    handle_ = Open_Port(name, baud_rate, parity);
    failure_.clear();
    if (!handle_.is_invalid())
        return;
    failure_ = last_open_error();
    if (!is_demo_port_name(name)) {
        const std::string remedy = permission_remedy(device_for_port_name(name));
        if (!remedy.empty())
            failure_ += "\n" + remedy;
    }
}

std::string permission_remedy([[maybe_unused]] const std::string& device) {
#ifdef _WIN32
    return {};
#else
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
#endif
}

} // namespace corvane

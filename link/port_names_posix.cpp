// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_names.h"

namespace corvane {

std::string device_for_port_name(std::string_view port_name) {
    if (port_name.empty())
        return {};
    if (auto number = com_port_number(port_name))
        return "/dev/ttyS" + std::to_string(*number - 1);
    if (port_name.find('/') == std::string_view::npos)
        return "/dev/" + std::string(port_name);
    return std::string(port_name);
}

} // namespace corvane

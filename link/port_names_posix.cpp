// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_names.h"

namespace corvane {

// Gives the port name examples and turns a port name into its device path.
const char* port_name_examples() {
    return "e.g. COM1 (/dev/ttyS0), COM10, ttyUSB0 (/dev/ttyUSB0), a path such as\n"
           "                     /dev/serial/by-id/..., or DEMO for the simulated phone; taken "
           "whole";
}

std::string device_for_port_name(std::string_view port_name) {
    if (port_name.empty())
        return {};
    // Tried before the bare names, since "COM1" has no '/' either. The device files count from 0:
    // "com10" gives /dev/ttyS9.
    if (auto number = com_port_number(port_name))
        return "/dev/ttyS" + std::to_string(*number - 1);
    if (port_name.find('/') == std::string_view::npos)
        return "/dev/" + std::string(port_name);
    return std::string(port_name);
}

} // namespace corvane

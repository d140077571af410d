// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_names.h"

namespace corvane {

const char* port_name_examples() {
    return "e.g. COM1, COM5 (as Device Manager names the port), or DEMO for the simulated\n"
           "                     phone; taken whole";
}

std::string device_for_port_name(std::string_view port_name) {
    if (port_name.empty())
        return {};
    // Names from COM10 on open only in the device namespace; COM1 to COM9 open there as well.
    constexpr std::string_view device_space = "\\\\.\\";
    if (port_name.starts_with(device_space))
        return std::string(port_name);
    return std::string(device_space) + std::string(port_name);
}

} // namespace corvane

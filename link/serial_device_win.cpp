// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial_device.h"

#include "link/dos_devices.h"
#include "link/port_names.h"

#include <algorithm>

namespace corvane {

namespace {

bool same_name(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

} // namespace

// Windows opens many kinds of device by a name in its device namespace (disks, pipes, consoles);
// of them only the COM ports are lines a phone can be on.
std::string not_a_serial_device(const std::string& device) {
    const std::string name = port_name_of_device(device);
    if (name.empty() || com_port_number(name))
        return {};
    return name + ": not a serial port; Windows names its serial ports COM1, COM2, ...";
}

bool is_serial_device(const std::string& device) {
    const std::string name = port_name_of_device(device);
    if (!com_port_number(name))
        return false;
    const auto ports = com_port_names();
    return std::any_of(ports.begin(), ports.end(),
                       [&](const std::string& port) { return same_name(port, name); });
}

bool is_pseudo_terminal(const std::string&) {
    return false;
}

bool begins_an_existing_path(const std::string& path) {
    const std::string begun = port_name_of_device(path);
    if (begun.empty())
        return false;
    for (const auto& port : com_port_names())
        if (port.size() > begun.size() && same_name(port.substr(0, begun.size()), begun))
            return true;
    return false;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace corvane {

// A serial port of this machine: the name to open it by (the stable by-id link where there is
// one), a label for the operator (the adapter's product or maker) and its description as the
// system gives it, one "what: value" a line (maker, product, serial number, device node).
struct Machine_Port {
    std::string path;
    std::string label;
    std::string description;
};

// The folder of the links named after each adapter (maker, product, serial number), which survive
// replugging and reboots where /dev/ttyUSB0 may become /dev/ttyUSB1.
inline const char* const stable_port_links = "/dev/serial/by-id";

// The serial ports of this machine beyond the four classic ones (/dev/ttyS0 to /dev/ttyS3, which
// COM1 to COM4 name already), as the system lists them now. Each link in `links` to a serial
// device is one, listed by the link's name, also when the system does not list its device.
std::vector<Machine_Port> machine_ports(const std::string& links = stable_port_links);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/dos_devices.h"

#include <windows.h>


namespace corvane {

std::vector<std::string> com_port_names() {
    // Each name is asked for on its own: the list of every device name leaves out ports that
    // are links of their own, as Wine's device folder makes them.
    std::vector<std::string> ports;
    char target[1024];
    for (int number = 1; number <= 256; ++number) {
        const std::string name = "COM" + std::to_string(number);
        if (QueryDosDeviceA(name.c_str(), target, sizeof target) != 0)
            ports.push_back(name);
    }
    return ports;
}

} // namespace corvane

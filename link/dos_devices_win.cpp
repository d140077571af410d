#include "link/dos_devices.h"

#include "link/port_names.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace corvane {

std::vector<std::string> com_port_names() {
    // The list of every device name grows with the system; it is asked for again until it fits.
    std::vector<char> names(16 * 1024);
    for (;;) {
        const DWORD length = QueryDosDeviceA(nullptr, names.data(), static_cast<DWORD>(names.size()));
        if (length != 0)
            break;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || names.size() > 16 * 1024 * 1024)
            return {};
        names.resize(names.size() * 2);
    }
    std::vector<std::pair<long, std::string>> ports;
    for (const char* name = names.data(); *name; name += std::strlen(name) + 1)
        if (auto number = com_port_number(name))
            ports.emplace_back(*number, name);
    std::sort(ports.begin(), ports.end());
    std::vector<std::string> sorted;
    for (auto& port : ports)
        sorted.push_back(std::move(port.second));
    return sorted;
}

} // namespace corvane

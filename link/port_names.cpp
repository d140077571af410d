#include "port_names.h"

namespace corvane {

std::string port_name_from_text(std::string_view port_number) {
    if (port_number.starts_with('/'))
        return std::string(port_number.substr(0, port_number.find(' ')));
    return std::string(port_number.substr(0, 4));
}

bool is_demo_port_name(std::string_view port_name) {
    return port_name.substr(0, 4) == "DEMO";
}

std::string device_for_port_name(std::string_view port_name) {
#ifdef _WIN32
    return std::string(port_name);
#else
    // Windows does not mind the letter case of these names, so neither do we.
    const bool com_port = port_name.size() == 4 && (port_name[0] | 0x20) == 'c' &&
                          (port_name[1] | 0x20) == 'o' && (port_name[2] | 0x20) == 'm' &&
                          port_name[3] >= '1' && port_name[3] <= '9';
    if (com_port)
        return "/dev/ttyS" + std::to_string(port_name[3] - '1');
    return std::string(port_name);
#endif
}

} // namespace corvane

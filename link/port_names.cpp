#include "link/port_names.h"

#include <optional>

namespace corvane {

namespace {

// n of "COMn", n from 1 on; Windows does not mind the letter case of these names, so neither do
// we. The number is bounded only so that it cannot overflow.
[[maybe_unused]] std::optional<long> com_port_number(std::string_view name) {
    if (name.size() < 4 || name.size() > 12 || (name[0] | 0x20) != 'c' || (name[1] | 0x20) != 'o' ||
        (name[2] | 0x20) != 'm' || name[3] < '1' || name[3] > '9')
        return std::nullopt;
    long number = 0;
    for (char c : name.substr(3)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

} // namespace

std::string port_name_from_text(std::string_view port_number) {
    return std::string(port_number.substr(0, port_number.find(' ')));
}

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

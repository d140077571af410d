// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_names.h"

namespace corvane {

// Windows does not mind the letter case of these names, so neither do we. The number is bounded
// only so that it cannot overflow.
std::optional<long> com_port_number(std::string_view name) {
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "CoM1" passes; the first
    // digit must be 1 to 9, which rules out "COM0" and "COM01".
    if (name.size() < 4 || name.size() > 12 || (name[0] | 0x20) != 'c' || (name[1] | 0x20) != 'o' ||
        (name[2] | 0x20) != 'm' || name[3] < '1' || name[3] > '9')
        return std::nullopt;
    // At most nine digits follow the three letters, so the largest value, 999999999, fits even a
    // 32-bit long.
    long number = 0;
    for (char c : name.substr(3)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::optional<std::string> why_no_port_name(std::string_view port_name) {
    if (port_name.size() > port_name_limit)
        return "the port name is " + std::to_string(port_name.size()) +
               " bytes long, longer than any device's";
    for (std::size_t i = 0; i < port_name.size(); ++i) {
        // Compared unsigned: where char is signed, a UTF-8 byte from 0x80 on would be negative and
        // count as below 0x20.
        const auto byte = static_cast<unsigned char>(port_name[i]);
        if (byte < 0x20 || byte == 0x7F)
            return "the port name holds the control byte " + std::to_string(byte) +
                   " at character " + std::to_string(i + 1);
    }
    return std::nullopt;
}

std::string port_name_of_device(std::string_view device) {
    constexpr std::string_view device_space = "\\\\.\\";
    if (device.starts_with(device_space))
        device.remove_prefix(device_space.size());
    return std::string(device);
}

std::string port_name_from_text(std::string_view port_number) {
    // Without a blank, find gives npos and the whole text is taken; a text that begins with a
    // blank gives the empty name.
    return std::string(port_number.substr(0, port_number.find(' ')));
}

} // namespace corvane

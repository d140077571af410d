// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/phonebook_commands.h"

namespace corvane {

std::string select_sim_phonebook_command() {
    return "AT+CPBS=\"SM\"\r\n";
}

std::string read_entry_command(int entry) {
    return "AT+CPBR=" + std::to_string(entry) + "\r\n";
}

std::string write_entry_command(int entry, std::string_view value) {
    return "AT+CPBW=" + std::to_string(entry) + ",\"" + std::string(value) + "\"\r\n";
}

std::string erase_entry_command(int entry) {
    return "AT+CPBW=" + std::to_string(entry) + "\r\n";
}

std::string cpbr_value(std::string_view line) {
    constexpr std::size_t number_starts = 11; // position 12, counted from 1
    std::string value;
    for (std::size_t p = number_starts; p < line.size() && line[p] != '"'; ++p)
        if (line[p] != '\0')
            value += line[p];
    return value;
}

std::optional<std::size_t> unsendable_byte(std::string_view value) {
    for (std::size_t i = 0; i < value.size(); ++i) {
        auto byte = static_cast<unsigned char>(value[i]);
        // C1 controls as well as C0: a terminal or a modem may take 0x9B for the escape that
        // begins a control sequence.
        if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F) || byte == '"')
            return i;
    }
    return std::nullopt;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/phonebook_commands.h"

#include <random>

namespace corvane {

std::string alignment_command() {
    // Letters and digits only: every phone's character set has them, and a search for them
    // changes nothing. Eight of 36 signs: no two runs in a lifetime choose the same.
    static constexpr char signs[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof signs - 2);
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += signs[pick(source)];
    return "AT+CPBF=\"" + text + "\"\r\n";
}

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

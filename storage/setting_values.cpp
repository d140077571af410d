// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/setting_values.h"

namespace corvane {

// Screens raw INI values for length and control bytes; usable_setting asks it about each value it
// finds and answers nothing for a refused one, just as for an absent key.
std::optional<std::string> why_unusable_setting(std::string_view value) {
    if (value.size() > setting_value_limit)
        return "is " + std::to_string(value.size()) + " bytes long, more than the " +
               std::to_string(setting_value_limit) + " a setting may hold";
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20,
        // refusing names in UTF-8.
        const auto byte = static_cast<unsigned char>(value[i]);
        if (byte < 0x20 || byte == 0x7F)
            return "holds the control byte " + std::to_string(byte) + " at character " +
                   std::to_string(i + 1);
    }
    return std::nullopt;
}

std::optional<std::string> usable_setting(const Ini_Text& ini, std::string_view key,
                                          std::string_view section) {
    auto value = ini.value(section, key);
    if (value && why_unusable_setting(*value))
        return std::nullopt;
    return value;
}

} // namespace corvane

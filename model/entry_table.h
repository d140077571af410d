// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace corvane {

inline constexpr int first_entry = 81;
inline constexpr int last_entry = 96;
inline constexpr int entry_count = last_entry - first_entry + 1;

// One SIM phonebook entry of the configuration: its field, edit mask and design text. Entry n is
// shown in field MaskEdit<n-80> beside the label "n".
struct Entry_Layout {
    int entry;
    const char* field_name;
    const char* mask;
    const char* design_text;
};

extern const std::array<Entry_Layout, entry_count> entry_layouts;

inline const Entry_Layout& entry_layout(int entry) {
    return entry_layouts.at(entry - first_entry);
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/flag_word.h"

#include <array>

namespace corvane {

inline constexpr int first_flag_entry = 89;

// The control that carries one position of a flag word.
struct Control_Ref {
    enum class Kind { check_box, radio_group };
    Kind kind;
    int number; // CheckBox<number> or RadioGroup<number>

    bool operator==(const Control_Ref&) const = default;
};

constexpr Control_Ref check_box_ref(int n) {
    return {Control_Ref::Kind::check_box, n};
}
constexpr Control_Ref radio_group_ref(int n) {
    return {Control_Ref::Kind::radio_group, n};
}

// One flag word: the control of each position (index 0 is position 1) and the order in which
// the change rule visits the positions (1-based).
struct Flag_Layout {
    int entry;
    std::array<Control_Ref, flag_word_length> controls;
    std::array<int, flag_word_length> visiting_order;
};

extern const std::array<Flag_Layout, 8> flag_layouts;

inline const Flag_Layout& flag_layout(int entry) {
    return flag_layouts.at(entry - first_flag_entry);
}

// Where a control's state is written: its entry and position (1-based).
struct Flag_Position {
    int entry;
    int position;
};
Flag_Position flag_position_of(Control_Ref control);

} // namespace corvane

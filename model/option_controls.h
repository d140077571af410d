// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

namespace corvane {

inline constexpr int check_box_count = 52;
inline constexpr int radio_group_count = 13;

// The caption and items of every option control, in one place for the model, the windows and
// the command-line description: the caption of CheckBox<n>, and RadioGroup<n> is
// radio_group_designs[n - 1].
const char* check_box_caption(int n);

struct Radio_Group_Design {
    const char* caption;
    std::vector<std::string> items;
};
extern const std::array<Radio_Group_Design, radio_group_count> radio_group_designs;

// The receiver grids of entries 93 to 96: "Enabled For ..." over eight boxes each.
struct Receiver_Grid {
    int entry;
    const char* title;
    int first_check_box; // boxes run N1 SMS, N1 Call, N2 SMS, ... N4 Call from here
};
extern const std::array<Receiver_Grid, 4> receiver_grids;

} // namespace corvane

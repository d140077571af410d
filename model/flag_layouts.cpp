// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/flag_layouts.h"

#include <stdexcept>

namespace corvane {

namespace {

constexpr auto cb = check_box_ref;
constexpr auto rg = radio_group_ref;

constexpr std::array<int, 8> backwards{8, 7, 6, 5, 4, 3, 2, 1};
// N1 SMS, N1 Call, N2 SMS, N2 Call, N3 SMS, N3 Call, N4 SMS, N4 Call.
constexpr std::array<int, 8> receivers_order{8, 4, 7, 3, 6, 2, 5, 1};

// Positions 1..8 of a receiver word: N4 Call, N3 Call, N2 Call, N1 Call, N4 SMS ... N1 SMS; the
// boxes of a grid are numbered N1 SMS, N1 Call, N2 SMS, ... from `first`.
constexpr Flag_Layout receivers(int entry, int first) {
    return {entry,
            {cb(first + 7), cb(first + 5), cb(first + 3), cb(first + 1), cb(first + 6),
             cb(first + 4), cb(first + 2), cb(first)},
            receivers_order};
}

} // namespace

const std::array<Flag_Layout, 8> flag_layouts{{
    {89, {cb(4), cb(3), cb(2), cb(1), rg(6), cb(6), cb(7), rg(1)}, {4, 3, 2, 1, 5, 6, 7, 8}},
    {90, {rg(8), rg(7), cb(5), rg(5), rg(4), rg(3), cb(8), rg(2)}, backwards},
    {91, {cb(14), cb(13), cb(12), cb(11), rg(10), rg(9), cb(10), cb(9)}, backwards},
    {92, {cb(20), cb(19), cb(18), cb(17), cb(16), cb(15), rg(12), rg(11)}, backwards},
    receivers(93, 21),
    receivers(94, 29),
    receivers(95, 37),
    receivers(96, 45),
}};

Flag_Position flag_position_of(Control_Ref control) {
    for (const auto& layout : flag_layouts)
        for (int i = 0; i < static_cast<int>(flag_word_length); ++i)
            if (layout.controls[i] == control)
                return {layout.entry, i + 1};
    throw std::out_of_range("control has no flag position");
}

} // namespace corvane

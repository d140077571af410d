// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/option_controls.h"

namespace corvane {

namespace {

// Holds the wording of the option controls in tables ordered by control number, which counts from
// 1 while the arrays count from 0. Boxes 1 to 20 have a caption each; the boxes after them share
// eight captions, repeated for each receiver grid. The flag layouts and the interlock rules use
// the same numbers, so moving a row changes a label without moving the rule behind it.
constexpr std::array<const char*, 20> option_box_captions{
    "Z1 Used",
    "Z2 Used",
    "Z3 Used",
    "Z4 Used",
    "Status Control Input inverted",
    "Status Cntrl Used",
    "Foreign Call Enabled",
    "Remote Syren Disabled",
    "Call Enabled",
    "SMS Enabled",
    "Z1 Inverted",
    "Z2 Inverted",
    "Z3 Inverted",
    "Z4 Inverted",
    "Reserv",
    "Reserv",
    "Reserv",
    "Reserv",
    "Reserv",
    "Reserv",
};

// Each receiver grid, from its first box on.
constexpr std::array<const char*, 8> receiver_box_captions{
    "N1 SMS", "N1 Call", "N2 SMS", "N2 Call", "N3 SMS", "N3 Call", "N4 SMS", "N4 Call"};

} // namespace

const char* check_box_caption(int n) {
    // A number below 1 also takes this branch, where at() throws.
    if (n <= static_cast<int>(option_box_captions.size()))
        return option_box_captions.at(n - 1);
    // Box 21 gives index 0, "N1 SMS"; box 36 gives 15 % 8 = 7, "N4 Call"; box 29 starts again at
    // "N1 SMS".
    return receiver_box_captions.at((n - 21) % receiver_box_captions.size());
}

// An item's place in its list is the index the rules compare and the flag words store:
// z4_used_steps takes item 0 of group 10 as use as a zone. The four items of group 13 match the
// four selector_rows.
const std::array<Radio_Group_Design, radio_group_count> radio_group_designs{{
    {"Battery Type", {"NiCd", "LiIon"}},
    {"Z2-Z4 Sesitivity by", {"Level", "Edge"}},
    {"Mic Control by", {"Level", "Pulse"}},
    {"Zones description", {"Reality", "Residual"}},
    {"Status Control by",
     {"Remote and ( Keyboard or Pulses on Inp)", "Only Status Control Input by Level"}},
    {"Dev 2 Port Used", {"Indepedent", "for Syren"}},
    {"Status Control Input used for control by", {"Levels or Pulses", "Keyboard"}},
    {"Dev 1 Port Used", {"Indepedent", "for Status Indication"}},
    {"Confirm Receivers", {"by 94-95 entries", "\"Who do\""}},
    {"Z4 Used", {"as Z2 and Z3", "for Power Sence"}},
    {"SMS on remote phone", {"Saved in INBOX", "Displayed immediateli"}},
    {"Z1 Sesitivity by", {"Level", "Edge"}},
    {"Status Control",
     {"Disabled", "Remote and by Keyboard", "Remote and by Pulses on Input", "by Level on Input"}},
}};

// The first boxes must agree with the receivers() calls in flag_layouts and with the ranges in the
// interlock rules: entry 94 owns boxes 29 to 36, the ones Disable_94 switches.
const std::array<Receiver_Grid, 4> receiver_grids{{
    {93, "Enabled For Requested", 21},
    {94, "Enabled For Confirm Status OFF-->ON", 29},
    {95, "Enabled For Confirm Status ON-->OFF", 37},
    {96, "Enabled For Power ON-OFF", 45},
}};

} // namespace corvane

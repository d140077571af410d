// SPDX-License-Identifier: GPL-3.0-or-later
// Options that matter only when others are set a certain way, the Status Control selector that
// stands for three hidden positions, and the boxes each option enables.
#include "model/main_form_model.h"

namespace corvane {

namespace {

constexpr auto cb = check_box_ref;
constexpr auto rg = radio_group_ref;

struct Setting {
    Control_Ref control;
    int state;
};

// What each item of the Status Control selector sets, in this order.
const std::array<std::vector<Setting>, 4> selector_rows{{
    {{cb(6), 0}},
    {{cb(6), 1}, {rg(5), 0}, {rg(7), 1}},
    {{cb(6), 1}, {rg(7), 0}, {rg(5), 0}},
    {{cb(6), 1}, {rg(7), 0}, {rg(5), 1}},
}};

// Entry 90 positions 4 and 2 and the selector item they stand for, tested in this order.
struct Selector_Test {
    char position_4;
    char position_2;
    int item;
};
constexpr std::array<Selector_Test, 4> selector_tests{{
    {'1', '1', 1},
    {'0', '1', 1},
    {'1', '0', 3},
    {'0', '0', 2},
}};

} // namespace

void Main_Form_Model::Disable_94() {
    for (int n = 29; n <= 36; ++n)
        check_box(n).set_enabled(check_box(6).checked());
}

void Main_Form_Model::Disable_95() {
    bool enabled = check_box(6).checked() || radio_group(6).item_index() != 1 ||
                   radio_group(8).item_index() != 1;
    for (int n = 37; n <= 44; ++n)
        check_box(n).set_enabled(enabled);
}

void Main_Form_Model::Stat_Cntrl() {
    const std::string word = entry(90);
    for (const auto& test : selector_tests)
        if (check_box(6).checked() && word[3] == test.position_4 && word[1] == test.position_2)
            radio_group(13).set_item_index(test.item);
}

void Main_Form_Model::RadioGroup13Click() {
    // The item is read once: the row is carried out even if its settings move the selector.
    int item = radio_group(13).item_index();
    if (item < 0)
        return;
    for (const auto& setting : selector_rows.at(item))
        set_control(setting.control, setting.state);
}

void Main_Form_Model::status_control_used_steps() {
    Disable_94();
    Disable_95();
    if (check_box(6).checked()) {
        radio_group(7).set_enabled(true);
        RadioGroup7Click();
    } else {
        radio_group(7).set_enabled(false);
        radio_group(5).set_enabled(false);
        check_box(5).set_enabled(false);
    }
}

void Main_Form_Model::status_input_steps() {
    if (!check_box(6).checked())
        return;
    bool enabled = radio_group(7).item_index() == 0;
    radio_group(5).set_enabled(enabled);
    check_box(5).set_enabled(enabled);
}

void Main_Form_Model::confirm_receivers_steps() {
    bool enabled = radio_group(9).item_index() == 1;
    check_box(9).set_enabled(enabled);
    check_box(10).set_enabled(enabled);
}

void Main_Form_Model::z4_used_steps() {
    bool as_zone = radio_group(10).item_index() == 0;
    check_box(4).set_enabled(as_zone);
    check_box(14).set_enabled(as_zone);
    for (int n = 45; n <= 52; ++n)
        check_box(n).set_enabled(!as_zone);
}

} // namespace corvane

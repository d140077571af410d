// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/model/form_fixture.h"

#include <iterator>
#include <vector>

using namespace corvane;

namespace {

// Whether the operator can reach a control: "hidden" stays enabled, "hidden_disabled" is both.
enum class Access { usable, disabled, hidden, hidden_disabled };

// With visible(), this splits one Access into the two flags that the tests compare separately:
// usable gives true and true, disabled false and true, hidden true and false, hidden_disabled
// false and false. A new Access value has to be placed in both functions, otherwise it reads as
// neither enabled nor visible.
bool enabled(Access a) {
    return a == Access::usable || a == Access::hidden;
}
bool visible(Access a) {
    return a == Access::usable || a == Access::disabled;
}

// Every option control as the window shows it once start-up is over, written out by hand from
// the design and the default texts.
struct Described_Box {
    int number; // CheckBox<number>
    const char* caption;
    // Has to agree with the flag words expected in the first test. The eight checked boxes and the
    // one group on item 1 match in number the nine '1' characters of those words, so a changed
    // default text means a change in both places.
    bool checked;
    Access access;
};
// Rows are looked up by their number field, not by their place in the array, so they may be
// reordered freely.
const Described_Box described_boxes[] = {
    {1, "Z1 Used", true, Access::usable},
    {2, "Z2 Used", false, Access::usable},
    {3, "Z3 Used", false, Access::usable},
    {4, "Z4 Used", false, Access::usable},
    {5, "Status Control Input inverted", false, Access::disabled},
    {6, "Status Cntrl Used", false, Access::hidden},
    {7, "Foreign Call Enabled", false, Access::usable},
    {8, "Remote Syren Disabled", false, Access::usable},
    {9, "Call Enabled", false, Access::disabled},
    {10, "SMS Enabled", false, Access::disabled},
    {11, "Z1 Inverted", false, Access::usable},
    {12, "Z2 Inverted", false, Access::usable},
    {13, "Z3 Inverted", false, Access::usable},
    {14, "Z4 Inverted", false, Access::usable},
    {15, "Reserv", false, Access::disabled},
    {16, "Reserv", false, Access::disabled},
    {17, "Reserv", false, Access::disabled},
    {18, "Reserv", false, Access::disabled},
    {19, "Reserv", false, Access::disabled},
    {20, "Reserv", false, Access::disabled},
    // "Enabled For Requested": the four SMS boxes checked.
    {21, "N1 SMS", true, Access::usable},
    {22, "N1 Call", false, Access::usable},
    {23, "N2 SMS", true, Access::usable},
    {24, "N2 Call", false, Access::usable},
    {25, "N3 SMS", true, Access::usable},
    {26, "N3 Call", false, Access::usable},
    {27, "N4 SMS", true, Access::usable},
    {28, "N4 Call", false, Access::usable},
    // "Enabled For Confirm Status OFF-->ON": disabled while "Status Cntrl Used" is unchecked.
    {29, "N1 SMS", true, Access::disabled},
    {30, "N1 Call", false, Access::disabled},
    {31, "N2 SMS", false, Access::disabled},
    {32, "N2 Call", false, Access::disabled},
    {33, "N3 SMS", false, Access::disabled},
    {34, "N3 Call", false, Access::disabled},
    {35, "N4 SMS", false, Access::disabled},
    {36, "N4 Call", false, Access::disabled},
    // "Enabled For Confirm Status ON-->OFF".
    {37, "N1 SMS", true, Access::usable},
    {38, "N1 Call", false, Access::usable},
    {39, "N2 SMS", false, Access::usable},
    {40, "N2 Call", false, Access::usable},
    {41, "N3 SMS", false, Access::usable},
    {42, "N3 Call", false, Access::usable},
    {43, "N4 SMS", false, Access::usable},
    {44, "N4 Call", false, Access::usable},
    // "Enabled For Power ON-OFF": disabled while "Z4 Used" is on "as Z2 and Z3".
    {45, "N1 SMS", true, Access::disabled},
    {46, "N1 Call", false, Access::disabled},
    {47, "N2 SMS", false, Access::disabled},
    {48, "N2 Call", false, Access::disabled},
    {49, "N3 SMS", false, Access::disabled},
    {50, "N3 Call", false, Access::disabled},
    {51, "N4 SMS", false, Access::disabled},
    {52, "N4 Call", false, Access::disabled},
};

// Stops the build when a row is forgotten or added. It checks only the count: two rows with the
// same number would still compile and leave another box untested.
static_assert(std::size(described_boxes) == check_box_count);

struct Described_Group {
    int number; // RadioGroup<number>
    const char* caption;
    // Compared as a whole vector, so the order of the items matters as well as their text:
    // item_index counts from 0 into this list.
    std::vector<std::string> items;
    int item_index;
    Access access;
};
// Groups 5 and 7 are both hidden and disabled because group 13 starts on "Disabled"; the interlock
// tests show group 5 becoming enabled once status control by level is chosen.
const Described_Group described_groups[] = {
    {1, "Battery Type", {"NiCd", "LiIon"}, 0, Access::usable},
    {2, "Z2-Z4 Sesitivity by", {"Level", "Edge"}, 1, Access::usable},
    {3, "Mic Control by", {"Level", "Pulse"}, 0, Access::usable},
    {4, "Zones description", {"Reality", "Residual"}, 0, Access::usable},
    {5,
     "Status Control by",
     {"Remote and ( Keyboard or Pulses on Inp)", "Only Status Control Input by Level"},
     0,
     Access::hidden_disabled},
    {6, "Dev 2 Port Used", {"Indepedent", "for Syren"}, 0, Access::usable},
    {7,
     "Status Control Input used for control by",
     {"Levels or Pulses", "Keyboard"},
     0,
     Access::hidden_disabled},
    {8, "Dev 1 Port Used", {"Indepedent", "for Status Indication"}, 0, Access::usable},
    {9, "Confirm Receivers", {"by 94-95 entries", "\"Who do\""}, 0, Access::usable},
    {10, "Z4 Used", {"as Z2 and Z3", "for Power Sence"}, 0, Access::usable},
    {11, "SMS on remote phone", {"Saved in INBOX", "Displayed immediateli"}, 0, Access::usable},
    {12, "Z1 Sesitivity by", {"Level", "Edge"}, 0, Access::usable},
    {13,
     "Status Control",
     {"Disabled", "Remote and by Keyboard", "Remote and by Pulses on Input", "by Level on Input"},
     0,
     Access::usable},
};

static_assert(std::size(described_groups) == radio_group_count);

} // namespace

// Compares the stored texts first and the controls after them, so a failure shows whether the
// default text itself is wrong or only the control that should follow it.
TEST(Form_Start_Up, every_control_and_entry_is_in_its_described_state) {
    Started_Form f;
    EXPECT_TRUE(f.sink.errors.empty());
    // Each text is followed by '|', so the two empty entries after the telephone numbers show as
    // "|||". The last eight texts are the flag words, entries 89 to 96.
    EXPECT_EQ(f.entries(), "601234567|602345678|||120|0|15|2|00010000|00000001|00000000|00000000|"
                           "00001111|00000001|00000001|00000001|");

    for (const auto& d : described_boxes) {
        // The expectations below carry on after a failure and many captions repeat, such as "N1
        // SMS", so the trace is what tells which control differed.
        SCOPED_TRACE("CheckBox" + std::to_string(d.number));
        const Check_Box& box = f.form.check_box(d.number);
        EXPECT_EQ(box.caption(), d.caption);
        EXPECT_EQ(box.checked(), d.checked);
        EXPECT_EQ(box.enabled(), enabled(d.access));
        EXPECT_EQ(box.visible(), visible(d.access));
    }
    for (const auto& d : described_groups) {
        SCOPED_TRACE("RadioGroup" + std::to_string(d.number));
        const Radio_Group& group = f.form.radio_group(d.number);
        EXPECT_EQ(group.caption(), d.caption);
        EXPECT_EQ(group.items(), d.items);
        EXPECT_EQ(group.item_index(), d.item_index);
        EXPECT_EQ(group.enabled(), enabled(d.access));
        EXPECT_EQ(group.visible(), visible(d.access));
    }
}

TEST(Form_Start_Up, before_the_rules_run_the_design_states_hold_and_no_rule_has_run) {
    Recording_Sink sink;
    // Built directly instead of through Started_Form, so the default texts have not been assigned
    // yet. The sink is declared first and therefore outlives the form that was given it.
    Main_Form_Model form(sink, sink);
    // After start-up eight boxes are checked, so finding none here shows that those checks come
    // from the start-up step and not from the design.
    for (int n = 1; n <= check_box_count; ++n)
        EXPECT_FALSE(form.check_box(n).checked());
    // The || binds tighter than the ?:, so groups 1 and 13 are expected on item 0 and the others
    // on -1, nothing chosen. After start-up no group is left at -1.
    for (int n = 1; n <= radio_group_count; ++n)
        EXPECT_EQ(form.radio_group(n).item_index(), n == 1 || n == 13 ? 0 : -1);
    // This disabled box and the hidden group below already have these states by design, with no
    // rule needed to set them.
    EXPECT_FALSE(form.check_box(15).enabled());
    EXPECT_FALSE(form.radio_group(7).visible());
}

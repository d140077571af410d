// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/model/form_fixture.h"

using namespace corvane;

namespace {

// Both ends are included. Passing false asks whether all the boxes are disabled, which is not the
// opposite of passing true: a mixed range fails both ways.
bool all_enabled(const Main_Form_Model& form, int first, int last, bool enabled) {
    for (int n = first; n <= last; ++n)
        if (form.check_box(n).enabled() != enabled)
            return false;
    return true;
}

// Entry 89 position 6, entry 90 positions 2 and 4.
std::string status_positions(const Main_Form_Model& form) {
    // Positions count from 1 and indexes from 0, hence [5] for position 6. The braces build a
    // string of three characters, so "110" means that status control is used, position 2 is set
    // and position 4 is clear.
    return {form.entry(89)[5], form.entry(90)[1], form.entry(90)[3]};
}

} // namespace

TEST(Interlocks, every_selector_item_from_every_other_ends_on_its_item_and_positions) {
    // Indexed by the selector item. Item 0 has no fixed pattern because it leaves entry 90 as the
    // previous item set it: coming from item 3, position 4 is still '1'.
    const char* expected[] = {nullptr, "110", "100", "101"};
    for (int from = 0; from < 4; ++from)
        for (int to = 0; to < 4; ++to) {
            // Choosing the current item again is no change, so 12 of the 16 pairs are tested.
            if (from == to)
                continue;
            // A fresh form for each pair keeps the positions written by one path from hiding a
            // missing write in the next.
            Started_Form f;
            f.form.select_radio_item(13, from);
            // Taken after the first selection, because that selection may itself rewrite entry 90.
            std::string entry_90_before = f.form.entry(90);
            f.form.select_radio_item(13, to);
            EXPECT_EQ(f.form.radio_group(13).item_index(), to) << from << " -> " << to;
            if (to == 0) {
                EXPECT_EQ(f.form.entry(89)[5], '0');
                EXPECT_EQ(f.form.entry(90), entry_90_before) << "Disabled leaves entry 90 alone";
            } else {
                // Going from 1 to 3 turns "110" into "101", so a move must clear the position of
                // the old item as well as set that of the new one.
                EXPECT_EQ(status_positions(f.form), expected[to]) << from << " -> " << to;
            }
            // The hidden controls agree with their positions whatever the path.
            EXPECT_EQ(f.controls_of(89), f.form.entry(89));
            EXPECT_EQ(f.controls_of(90), f.form.entry(90));
            EXPECT_TRUE(f.sink.errors.empty());
        }
}

TEST(Interlocks, selector_items_enable_what_they_need) {
    Started_Form f;
    f.form.select_radio_item(13, 1); // "Remote and by Keyboard"
    // Status control is in use here, which is enough for boxes 29 to 36, but box 5 also needs an
    // item that works through the status input.
    EXPECT_FALSE(f.form.check_box(5).enabled());
    EXPECT_TRUE(all_enabled(f.form, 29, 36, true));
    EXPECT_TRUE(all_enabled(f.form, 37, 44, true));

    f.form.select_radio_item(13, 3); // "by Level on Input"
    EXPECT_TRUE(f.form.check_box(5).enabled());
    EXPECT_TRUE(f.form.radio_group(5).enabled());

    f.form.select_radio_item(13, 0); // "Disabled"
    EXPECT_FALSE(f.form.check_box(5).enabled());
    EXPECT_FALSE(f.form.radio_group(7).enabled());
    EXPECT_TRUE(all_enabled(f.form, 29, 36, false));
    // Still enabled although status control is off, because both ports are on "Indepedent"; the
    // next test covers the case where they are not.
    EXPECT_TRUE(all_enabled(f.form, 37, 44, true));
}

TEST(Interlocks, entry_95_boxes_are_disabled_only_by_both_ports_used_and_no_status_control) {
    struct Case {
        int status_item; // selector item: 0 leaves "Status Cntrl Used" unchecked
        int dev2;        // RadioGroup6
        int dev1;        // RadioGroup8
        bool enabled;
    };
    // Only the fourth row meets all three conditions. The fifth has the same ports, but selector
    // item 2 keeps the boxes enabled.
    const Case cases[] = {
        {0, 0, 0, true}, {0, 1, 0, true}, {0, 0, 1, true}, {0, 1, 1, false}, {2, 1, 1, true},
    };
    for (const auto& c : cases) {
        Started_Form f;
        // The selector goes first here and last in the sequence further down, so the state has to
        // be worked out again whichever of the three controls changes.
        f.form.select_radio_item(13, c.status_item);
        f.form.select_radio_item(6, c.dev2);
        f.form.select_radio_item(8, c.dev1);
        EXPECT_TRUE(all_enabled(f.form, 37, 44, c.enabled))
            << c.status_item << " " << c.dev2 << " " << c.dev1;
    }
    // Moving either port back to "Indepedent" enables them again; the selector going to
    // "Disabled" with both ports used disables them.
    Started_Form f;
    f.form.select_radio_item(6, 1);
    f.form.select_radio_item(8, 1);
    f.form.select_radio_item(6, 0);
    EXPECT_TRUE(all_enabled(f.form, 37, 44, true));
    f.form.select_radio_item(6, 1);
    // Both ports are in use again and the selector is still on 0, so the boxes are disabled at
    // this point; the next check therefore shows the selector enabling them.
    f.form.select_radio_item(13, 2);
    EXPECT_TRUE(all_enabled(f.form, 37, 44, true));
    f.form.select_radio_item(13, 0);
    EXPECT_TRUE(all_enabled(f.form, 37, 44, false));
}

TEST(Interlocks, status_control_input_enables_its_options_only_while_status_control_is_used) {
    Started_Form f;
    // Unchecked: a change of RadioGroup7 leaves the enabled states as they are.
    f.form.radio_group(7).set_item_index(1);
    EXPECT_FALSE(f.form.check_box(5).enabled());
    // The telling half of the pair: item 0 is the one that enables box 5 once box 6 is checked, so
    // staying disabled here shows that the unchecked box 6 blocks the rule.
    f.form.radio_group(7).set_item_index(0);
    EXPECT_FALSE(f.form.check_box(5).enabled());
    f.form.check_box(6).set_checked(true);
    EXPECT_TRUE(f.form.check_box(5).enabled());
    EXPECT_TRUE(f.form.radio_group(5).enabled());
    f.form.radio_group(7).set_item_index(1);
    EXPECT_FALSE(f.form.check_box(5).enabled());
    EXPECT_FALSE(f.form.radio_group(5).enabled());
}

TEST(Interlocks, z4_use_and_confirm_receivers_switch_their_boxes) {
    Started_Form f;
    f.form.assign(91, "00000000");
    // Boxes 4 and 14 move opposite to boxes 45 to 52: one item enables the zone options, the other
    // the power notices.
    f.form.select_radio_item(10, 1); // "for Power Sence"
    EXPECT_FALSE(f.form.check_box(4).enabled());
    EXPECT_FALSE(f.form.check_box(14).enabled());
    EXPECT_TRUE(all_enabled(f.form, 45, 52, true));
    f.form.assign(89, "10000000"); // "Z4 Used" still follows its position while disabled
    EXPECT_TRUE(f.form.check_box(4).checked());
    f.form.select_radio_item(10, 0);
    EXPECT_TRUE(f.form.check_box(4).enabled());
    EXPECT_TRUE(all_enabled(f.form, 45, 52, false));

    f.form.select_radio_item(9, 1); // "Who do"
    EXPECT_TRUE(f.form.check_box(9).enabled());
    EXPECT_TRUE(f.form.check_box(10).enabled());
    f.form.select_radio_item(9, 0);
    EXPECT_FALSE(f.form.check_box(9).enabled());
    EXPECT_FALSE(f.form.check_box(10).enabled());
}

TEST(Interlocks, status_cntrl_derives_the_selector_from_entry_90) {
    struct Case {
        const char* entry_90;
        int item;
    };
    // Position 2 wins whatever position 4 holds and gives item 1; position 4 alone gives item 3;
    // neither gives item 2.
    const Case cases[] = {
        {"00000000", 2},
        {"00010000", 3},
        {"01000000", 1},
        {"01010000", 1},
    };
    for (const auto& c : cases) {
        Started_Form f;
        // Assigned before entry 89, so that the case is already in place when position 6 checks
        // the box and the selector is derived from it.
        f.form.assign(90, c.entry_90);
        f.form.assign(89, "00000100"); // "Status Cntrl Used" set by its position
        EXPECT_EQ(f.form.radio_group(13).item_index(), c.item) << c.entry_90;
    }
}

TEST(Interlocks, both_status_positions_set_clear_position_4_unless_the_selector_is_already_there) {
    {
        Started_Form f;
        f.form.select_radio_item(13, 2);
        f.form.assign(90, "01010000");
        // The selector moves from 2 to 1, and that change writes the positions belonging to item
        // 1, which clears position 4.
        EXPECT_EQ(f.form.radio_group(13).item_index(), 1);
        EXPECT_EQ(f.form.entry(90), "01000000");
    }
    {
        Started_Form f;
        // Already on item 1, so deriving item 1 again changes nothing, no rule writes the
        // positions, and the '1' in position 4 stays.
        f.form.select_radio_item(13, 1);
        f.form.assign(90, "01010000");
        EXPECT_EQ(f.form.radio_group(13).item_index(), 1);
        EXPECT_EQ(f.form.entry(90), "01010000");
    }
}

TEST(Interlocks, z1_sensitivity_is_held_at_level_while_entry_86_is_not_zero) {
    struct Case {
        const char* entry_86;
        int item_after_edge;
        char position_7;
        std::size_t errors;
    };
    // An empty entry counts as zero, so "Edge" is accepted for both "" and "0". With "30" the
    // click is undone: the group returns to item 0 and position 7 stays '0'.
    const Case cases[] = {
        {"", 1, '1', 0},
        {"0", 1, '1', 0},
        {"30", 0, '0', 0},
        // Not a number: the message is shown (once at the assignment, once at the click), the
        // click rule stops before writing, and the group keeps the chosen item.
        {"3 0", 1, '0', 2},
    };
    for (const auto& c : cases) {
        Started_Form f;
        // Must come before the click, since the click rule reads entry 86 to decide whether "Edge"
        // may stay.
        f.form.assign(86, c.entry_86);
        f.form.select_radio_item(12, 1);
        EXPECT_EQ(f.form.radio_group(12).item_index(), c.item_after_edge) << c.entry_86;
        EXPECT_EQ(f.form.entry(92)[6], c.position_7) << c.entry_86;
        EXPECT_EQ(f.sink.errors.size(), c.errors) << c.entry_86;
        for (const auto& e : f.sink.errors)
            EXPECT_EQ(e, "'3 0' is not a valid integer value");
    }
    // A '1' arriving in entry 92 is turned into '0'; setting entry 86 back to 0 brings nothing
    // back.
    Started_Form f;
    f.form.assign(86, "30");
    // Position 7 is the "Edge" flag of group 12, so this tries to reach "Edge" through the word
    // instead of through a click.
    f.form.assign(92, "00000010");
    EXPECT_EQ(f.form.entry(92), "00000000");
    EXPECT_EQ(f.form.radio_group(12).item_index(), 0);
    f.form.assign(86, "0");
    EXPECT_EQ(f.form.radio_group(12).item_index(), 0);
}

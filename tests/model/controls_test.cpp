// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/check_box.h"
#include "model/error.h"
#include "model/masked_field.h"
#include "model/radio_group.h"
#include "tests/support/recording_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using corvane::test_support::Recording_Sink;

using namespace corvane;

// Pins down when the rules attached to check boxes, radio groups and masked fields run, and how
// far an error thrown in one of them travels. Setting a control from the program runs its rule
// inside the call, and only if the state really changes; the operator's calls also need an enabled
// control and report by their result whether they took effect. The error tests chain such rules
// together and record the order in a trace, with a shared Recording_Sink collecting the messages.
TEST(Check_Box, the_click_rule_runs_only_on_a_change_and_sees_the_new_state) {
    Check_Box box("Z1 Used");
    std::vector<bool> seen;
    box.on_click = [&] { seen.push_back(box.checked()); };
    // The box starts unchecked, so this is no change. Of the four calls only the second and the
    // last run the rule, which gives true and then false.
    box.set_checked(false);
    box.set_checked(true);
    box.set_checked(true);
    box.set_checked(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(Check_Box, enabling_and_hiding_run_nothing_and_the_program_still_reaches_a_disabled_box) {
    Check_Box box;
    int runs = 0;
    box.on_click = [&] { ++runs; };
    box.set_enabled(false);
    box.set_visible(false);
    box.set_enabled(true);
    box.set_enabled(false);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(box.operator_click());
    EXPECT_FALSE(box.checked());
    box.set_checked(true);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(box.checked());
    box.set_enabled(true);
    EXPECT_FALSE(box.operator_click()) << "a hidden box takes no click";
    box.set_visible(true);
    EXPECT_TRUE(box.operator_click());
    EXPECT_FALSE(box.checked());
    EXPECT_EQ(runs, 2);
}

TEST(Radio_Group, settings_are_clamped_and_run_the_rule_only_for_a_new_existing_item) {
    struct Step {
        int set;
        int index_after;
        int runs_after;
    };
    // Each step starts from the index the previous one left, so the order of the rows matters. The
    // first 7 becomes 1 and runs the rule because item 0 was selected; the second 7 becomes 1
    // again and runs nothing.
    const Step steps[] = {
        {-1, -1, 0},                                      // already none
        {1, 1, 1},   {1, 1, 1},   {0, 0, 2},   {7, 1, 3}, // beyond the last counts as the last
        {7, 1, 3},   {-1, -1, 3},                         // clearing raises nothing
        {-5, -1, 3}, {0, 0, 4},   {-9, -1, 4},            // below -1 counts as -1
    };
    Radio_Group group("Battery Type", {"NiCd", "LiIon"});
    int runs = 0;
    std::vector<int> seen;
    group.on_click = [&] {
        ++runs;
        seen.push_back(group.item_index());
    };
    for (const auto& step : steps) {
        group.set_item_index(step.set);
        EXPECT_EQ(group.item_index(), step.index_after) << "set " << step.set;
        EXPECT_EQ(runs, step.runs_after) << "set " << step.set;
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0}));
}

TEST(Radio_Group, the_operator_selects_an_unselected_item_of_an_enabled_group) {
    Radio_Group group("Z4 Used", {"as Z2 and Z3", "for Power Sence"});
    int runs = 0;
    group.on_click = [&] { ++runs; };
    EXPECT_TRUE(group.operator_select(0));
    EXPECT_FALSE(group.operator_select(0)) << "the selected item raises nothing";
    // The group has items 0 and 1. The operator's call refuses an index beyond them, where
    // set_item_index would clamp it to the last item.
    EXPECT_FALSE(group.operator_select(2));
    group.set_enabled(false);
    EXPECT_FALSE(group.operator_select(1));
    EXPECT_EQ(group.item_index(), 0);
    EXPECT_EQ(runs, 1);
}

// A chain of handlers: a box whose rule assigns a field, whose rule sets another box, whose rule
// fails. The error ends the chain back to the field's assignment, which completes; the code
// after that assignment goes on, and so does the code after the operator's click.
TEST(Error_Rule, an_error_ends_the_chain_back_to_the_nearest_assignment_and_the_caller_goes_on) {
    Recording_Sink sink;
    Masked_Field field(Edit_Mask::parse("99999;0; "), sink);
    Check_Box outer, inner;
    std::vector<std::string> trace;

    inner.on_click = [&] {
        trace.push_back("inner");
        throw Error("boom");
    };
    field.on_change = [&] {
        trace.push_back("field rule");
        // The error thrown by the inner rule leaves through this call, which is why the line after
        // it is not reached.
        inner.set_checked(true);
        trace.push_back("field rule after inner (must not run)");
    };
    outer.on_click = [&] {
        trace.push_back("outer");
        field.assign("12");
        trace.push_back("outer after assignment");
        throw Error("second");
    };
    // The outer rule's own error has no assignment around it, so run_guarded is what catches it.
    // Field and guard share one sink, so "boom" and "second" arrive there in the order they were
    // thrown.
    run_guarded(sink, [&] { outer.operator_click(); });
    trace.push_back("after the click");

    EXPECT_EQ(trace, (std::vector<std::string>{"outer", "field rule", "inner",
                                               "outer after assignment", "after the click"}));
    EXPECT_EQ(sink.errors, (std::vector<std::string>{"boom", "second"}));
    EXPECT_EQ(field.text(), "12");
    EXPECT_TRUE(inner.checked()) << "state set before the failing rule stays";
}

TEST(Error_Rule, nested_settings_run_to_their_end_inside_the_change) {
    Check_Box a, b, c;
    std::vector<std::string> trace;
    a.on_click = [&] {
        trace.push_back("a begins");
        b.set_checked(true);
        trace.push_back("a ends");
    };
    b.on_click = [&] {
        trace.push_back("b begins");
        c.set_checked(true);
        trace.push_back("b ends");
    };
    c.on_click = [&] { trace.push_back("c"); };
    // Rules run depth first: c finishes before b goes on, and b before a goes on.
    a.set_checked(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"a begins", "b begins", "c", "b ends", "a ends"}));
}

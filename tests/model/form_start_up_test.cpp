#include "form_fixture.h"

#include <map>

using namespace corvane;

TEST(Form_Start_Up, every_control_and_entry_is_in_its_described_state) {
    Started_Form f;
    EXPECT_TRUE(f.sink.errors.empty());
    EXPECT_EQ(f.entries(), "601234567|602345678|||120|0|15|2|00010000|00000001|00000000|00000000|"
                           "00001111|00000001|00000001|00000001|");

    const std::set<int> checked{1, 21, 23, 25, 27, 29, 37, 45};
    std::set<int> disabled{5, 9, 10};
    for (auto range : {range_set(15, 20), range_set(29, 36), range_set(45, 52)})
        disabled.insert(range.begin(), range.end());
    for (int n = 1; n <= check_box_count; ++n) {
        const Check_Box& box = f.form.check_box(n);
        EXPECT_EQ(box.checked(), checked.contains(n)) << "CheckBox" << n;
        EXPECT_EQ(box.enabled(), !disabled.contains(n)) << "CheckBox" << n;
        EXPECT_EQ(box.visible(), n != 6) << "CheckBox" << n;
        EXPECT_EQ(box.caption(), check_box_caption(n));
    }

    // "Z2-Z4 Sesitivity by" is on "Edge"; every other group is on its first item.
    for (int n = 1; n <= radio_group_count; ++n) {
        const Radio_Group& group = f.form.radio_group(n);
        EXPECT_EQ(group.item_index(), n == 2 ? 1 : 0) << "RadioGroup" << n;
        EXPECT_EQ(group.enabled(), n != 5 && n != 7) << "RadioGroup" << n;
        EXPECT_EQ(group.visible(), n != 5 && n != 7) << "RadioGroup" << n;
    }
    EXPECT_EQ(f.form.radio_group(13).items().at(3), "by Level on Input");
    EXPECT_EQ(f.form.radio_group(9).items().at(1), "\"Who do\"");
}

TEST(Form_Start_Up, before_the_rules_run_the_design_states_hold_and_no_rule_has_run) {
    Recording_Sink sink;
    Main_Form_Model form(sink, sink);
    for (int n = 1; n <= check_box_count; ++n)
        EXPECT_FALSE(form.check_box(n).checked());
    for (int n = 1; n <= radio_group_count; ++n)
        EXPECT_EQ(form.radio_group(n).item_index(), n == 1 || n == 13 ? 0 : -1);
    EXPECT_FALSE(form.check_box(15).enabled());
    EXPECT_FALSE(form.radio_group(7).visible());
}

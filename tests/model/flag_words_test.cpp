#include "form_fixture.h"

#include <vector>

using namespace corvane;

namespace {

std::string only_position(int position) {
    std::string word(8, '0');
    word[position - 1] = '1';
    return word;
}

bool operator_can_reach(const Main_Form_Model& form, Control_Ref c) {
    if (c.kind == Control_Ref::Kind::check_box)
        return form.check_box(c.number).enabled() && form.check_box(c.number).visible();
    return form.radio_group(c.number).enabled() && form.radio_group(c.number).visible();
}

} // namespace

TEST(Flag_Words, each_position_pushes_into_its_own_control_only) {
    for (const auto& layout : flag_layouts)
        for (int position = 1; position <= 8; ++position) {
            Started_Form f;
            f.form.assign(layout.entry, only_position(position));
            EXPECT_EQ(f.controls_of(layout.entry), only_position(position))
                << "entry " << layout.entry << " position " << position;
            EXPECT_EQ(f.form.entry(layout.entry), only_position(position));
            f.form.assign(layout.entry, "00000000");
            EXPECT_EQ(f.controls_of(layout.entry), "00000000");
        }
}

TEST(Flag_Words, each_control_writes_its_own_position_only) {
    for (const auto& layout : flag_layouts)
        for (int position = 1; position <= 8; ++position) {
            Started_Form f;
            const Control_Ref c = layout.controls[position - 1];
            std::vector<std::string> expected = f.entry_list();
            char& target = expected[layout.entry - first_entry][position - 1];
            target = target == '1' ? '0' : '1';

            int wanted = f.control_state(c) == '1' ? 0 : 1;
            if (operator_can_reach(f.form, c)) {
                if (c.kind == Control_Ref::Kind::check_box)
                    f.form.click_check_box(c.number);
                else
                    f.form.select_radio_item(c.number, wanted);
            } else {
                // A disabled or hidden control ignores the operator, but the program still
                // reaches it and its click rule runs.
                std::string before = f.entries();
                if (c.kind == Control_Ref::Kind::check_box)
                    f.form.click_check_box(c.number);
                else
                    f.form.select_radio_item(c.number, wanted);
                EXPECT_EQ(f.entries(), before);
                if (c.kind == Control_Ref::Kind::check_box)
                    f.form.check_box(c.number).set_checked(wanted == 1);
                else
                    f.form.radio_group(c.number).set_item_index(wanted);
            }
            EXPECT_EQ(f.entry_list(), expected)
                << "entry " << layout.entry << " position " << position;
            EXPECT_TRUE(f.sink.errors.empty());
        }
}

TEST(Flag_Words, normalisation_keeps_zeros_and_ones_in_place_and_makes_the_rest_zero) {
    struct Case {
        std::string text;
        std::string word;
    };
    const Case cases[] = {
        {"10x1", "10010000"},
        {"", "00000000"},
        {"111111111", "11111111"},
        {"1 1 1 1 ", "10101010"},
        {"2345678911", "00000000"},
        {std::string("1\0"
                     "1",
                     3),
         "10100000"},
        {"\xff\x31\x30\x31", "01010000"},
    };
    for (const auto& c : cases) {
        Started_Form f;
        f.form.assign(91, c.text);
        EXPECT_EQ(f.form.entry(91), c.word) << "'" << c.text << "'";
        EXPECT_EQ(f.controls_of(91), c.word);
    }
}

TEST(Flag_Words, typing_a_digit_other_than_0_or_1_or_deleting_leaves_0_at_once) {
    Started_Form f;
    f.form.assign(93, "11111111");
    f.form.type_into(93, 2, '5');
    EXPECT_EQ(f.form.entry(93), "11011111");
    f.form.delete_in(93, 4, 1);
    EXPECT_EQ(f.form.entry(93), "11010111");
    EXPECT_EQ(f.controls_of(93), "11010111");
    f.form.type_into(93, 2, 'x');
    EXPECT_EQ(f.sink.beeps, 1);
    EXPECT_EQ(f.form.entry(93), "11010111");
}

TEST(Flag_Words, the_text_an_entry_already_holds_touches_no_control) {
    Started_Form f;
    int touched = 0;
    for (int n = 1; n <= check_box_count; ++n)
        f.form.check_box(n).on_view_change = [&] { ++touched; };
    for (int n = 1; n <= radio_group_count; ++n)
        f.form.radio_group(n).on_view_change = [&] { ++touched; };
    for (int entry = 89; entry <= 96; ++entry)
        f.form.assign(entry, f.form.entry(entry));
    EXPECT_EQ(touched, 0);
}

TEST(Flag_Words, described_cases) {
    {
        Started_Form f;
        f.form.assign(89, "11111111");
        f.form.assign(89, "00000000");
        for (int n : {1, 2, 3, 4, 6, 7})
            EXPECT_FALSE(f.form.check_box(n).checked()) << n;
        EXPECT_EQ(f.form.radio_group(6).item_index(), 0);
        EXPECT_EQ(f.form.radio_group(1).item_index(), 0);
        EXPECT_EQ(f.form.radio_group(13).item_index(), 0);
    }
    {
        Started_Form f;
        f.form.assign(96, "00000100");
        EXPECT_TRUE(f.form.check_box(49).checked());
        f.form.assign(96, "11111011");
        EXPECT_FALSE(f.form.check_box(49).checked());
    }
    {
        Started_Form f;
        f.form.assign(93, "10000000");
        EXPECT_EQ(f.controls_of(93), "10000000");
        EXPECT_TRUE(f.form.check_box(28).checked()); // N4 Call
        f.form.assign(93, "00000001");
        EXPECT_TRUE(f.form.check_box(21).checked()); // N1 SMS
        EXPECT_FALSE(f.form.check_box(28).checked());
    }
    {
        Started_Form f;
        f.form.assign(92, "11111100");
        for (int n = 15; n <= 20; ++n) {
            EXPECT_TRUE(f.form.check_box(n).checked());
            f.form.click_check_box(n);
            EXPECT_TRUE(f.form.check_box(n).checked()) << "the operator cannot change Reserv";
        }
    }
    {
        Started_Form f;
        std::vector<std::string> expected = f.entry_list();
        expected[89 - first_entry] = "00010010";
        f.form.click_check_box(7); // "Foreign Call Enabled"
        EXPECT_EQ(f.entry_list(), expected);
    }
    {
        Started_Form f;
        f.form.type_into(90, 7, '2');
        EXPECT_EQ(f.form.entry(90), "00000000");
        EXPECT_EQ(f.form.radio_group(2).item_index(), 0); // "Level"
    }
}

TEST(Flag_Words, a_group_with_no_selection_writes_a_zero) {
    Started_Form f;
    f.form.assign(91, "00001100");
    f.form.radio_group(9).set_item_index(-1); // raises nothing
    EXPECT_EQ(f.form.entry(91), "00001100");
    f.form.radio_group_clicked(9);
    EXPECT_EQ(f.form.entry(91), "00001000");
    EXPECT_EQ(f.form.radio_group(9).item_index(), 0);
}

// The rule of entry 89 keeps its own copy of the word: the status-control steps that it sets off
// rewrite entry 90, and positions 7 and 8 still come from the word that was assigned.
TEST(Flag_Words, entry_89_finishes_from_its_own_copy_after_the_status_control_steps) {
    Started_Form f;
    f.form.assign(90, "01010001"); // positions 2 and 4 set, "Status Cntrl Used" still unchecked
    EXPECT_EQ(f.form.radio_group(13).item_index(), 0);
    f.form.assign(89, "00000111");
    EXPECT_TRUE(f.form.check_box(6).checked());
    EXPECT_EQ(f.form.radio_group(13).item_index(), 1);
    EXPECT_EQ(f.form.entry(90), "01000001") << "the selector's row cleared position 4";
    EXPECT_TRUE(f.form.check_box(7).checked());
    EXPECT_EQ(f.form.radio_group(1).item_index(), 1);
    EXPECT_EQ(f.form.entry(89), "00000111");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/model/form_fixture.h"

#include <functional>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

using namespace corvane;

namespace {

// Which control carries each position of each flag word, written out by hand from the layout
// the unit defines; the program's own table must agree with it.
struct Unit_Position {
    int entry;
    // Counted from 1 at the left end of the word, so the character is at index position - 1.
    int position;
    const char* control;
};
// The tests walk this table row by row and word_shown reads the form through it, so a wrong
// control name here fails the tests just as a wrong layout in the program does.
const Unit_Position unit_positions[] = {
    {89, 1, "CheckBox4"},
    {89, 2, "CheckBox3"},
    {89, 3, "CheckBox2"},
    {89, 4, "CheckBox1"},
    {89, 5, "RadioGroup6"},
    {89, 6, "CheckBox6"},
    {89, 7, "CheckBox7"},
    {89, 8, "RadioGroup1"},

    {90, 1, "RadioGroup8"},
    {90, 2, "RadioGroup7"},
    {90, 3, "CheckBox5"},
    {90, 4, "RadioGroup5"},
    {90, 5, "RadioGroup4"},
    {90, 6, "RadioGroup3"},
    {90, 7, "CheckBox8"},
    {90, 8, "RadioGroup2"},

    {91, 1, "CheckBox14"},
    {91, 2, "CheckBox13"},
    {91, 3, "CheckBox12"},
    {91, 4, "CheckBox11"},
    {91, 5, "RadioGroup10"},
    {91, 6, "RadioGroup9"},
    {91, 7, "CheckBox10"},
    {91, 8, "CheckBox9"},

    {92, 1, "CheckBox20"},
    {92, 2, "CheckBox19"},
    {92, 3, "CheckBox18"},
    {92, 4, "CheckBox17"},
    {92, 5, "CheckBox16"},
    {92, 6, "CheckBox15"},
    {92, 7, "RadioGroup12"},
    {92, 8, "RadioGroup11"},

    // The receiver grids: N4 Call, N3 Call, N2 Call, N1 Call, N4 SMS, N3 SMS, N2 SMS, N1 SMS.
    {93, 1, "CheckBox28"},
    {93, 2, "CheckBox26"},
    {93, 3, "CheckBox24"},
    {93, 4, "CheckBox22"},
    {93, 5, "CheckBox27"},
    {93, 6, "CheckBox25"},
    {93, 7, "CheckBox23"},
    {93, 8, "CheckBox21"},

    {94, 1, "CheckBox36"},
    {94, 2, "CheckBox34"},
    {94, 3, "CheckBox32"},
    {94, 4, "CheckBox30"},
    {94, 5, "CheckBox35"},
    {94, 6, "CheckBox33"},
    {94, 7, "CheckBox31"},
    {94, 8, "CheckBox29"},

    {95, 1, "CheckBox44"},
    {95, 2, "CheckBox42"},
    {95, 3, "CheckBox40"},
    {95, 4, "CheckBox38"},
    {95, 5, "CheckBox43"},
    {95, 6, "CheckBox41"},
    {95, 7, "CheckBox39"},
    {95, 8, "CheckBox37"},

    {96, 1, "CheckBox52"},
    {96, 2, "CheckBox50"},
    {96, 3, "CheckBox48"},
    {96, 4, "CheckBox46"},
    {96, 5, "CheckBox51"},
    {96, 6, "CheckBox49"},
    {96, 7, "CheckBox47"},
    {96, 8, "CheckBox45"},
};

// Eight entries, 89 to 96, of eight positions each. The count alone would accept a repeated row,
// but then some other position has no row and word_shown leaves a '?' there.
static_assert(std::size(unit_positions) == 8 * 8);

// The order in which a flag word's change rule sets its controls.
const std::map<int, std::vector<std::string>> described_visiting_orders{
    {89,
     {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "RadioGroup6", "CheckBox6", "CheckBox7",
      "RadioGroup1"}},
    {90,
     {"RadioGroup2", "CheckBox8", "RadioGroup3", "RadioGroup4", "RadioGroup5", "CheckBox5",
      "RadioGroup7", "RadioGroup8"}},
    {91,
     {"CheckBox9", "CheckBox10", "RadioGroup9", "RadioGroup10", "CheckBox11", "CheckBox12",
      "CheckBox13", "CheckBox14"}},
    {92,
     {"RadioGroup11", "RadioGroup12", "CheckBox15", "CheckBox16", "CheckBox17", "CheckBox18",
      "CheckBox19", "CheckBox20"}},
    {93,
     {"CheckBox21", "CheckBox22", "CheckBox23", "CheckBox24", "CheckBox25", "CheckBox26",
      "CheckBox27", "CheckBox28"}},
    {94,
     {"CheckBox29", "CheckBox30", "CheckBox31", "CheckBox32", "CheckBox33", "CheckBox34",
      "CheckBox35", "CheckBox36"}},
    {95,
     {"CheckBox37", "CheckBox38", "CheckBox39", "CheckBox40", "CheckBox41", "CheckBox42",
      "CheckBox43", "CheckBox44"}},
    {96,
     {"CheckBox45", "CheckBox46", "CheckBox47", "CheckBox48", "CheckBox49", "CheckBox50",
      "CheckBox51", "CheckBox52"}},
};

// "CheckBox7" or "RadioGroup13" as the model numbers it.
Control_Ref named(std::string_view name) {
    // The number is what follows the prefix: "RadioGroup13" gives a radio group with number 13.
    for (auto [prefix, kind] :
         {std::pair{std::string_view("CheckBox"), Control_Ref::Kind::check_box},
          std::pair{std::string_view("RadioGroup"), Control_Ref::Kind::radio_group}})
        if (name.starts_with(prefix))
            return {kind, std::stoi(std::string(name.substr(prefix.size())))};
    // A misspelt name in one of the tables ends the test with an exception instead of reading some
    // other control.
    throw std::invalid_argument(std::string(name));
}

// A control's state as '0' or '1' (a radio group's item index, '-' when none is selected).
char state_of(const Main_Form_Model& form, std::string_view name) {
    const Control_Ref c = named(name);
    if (c.kind == Control_Ref::Kind::check_box)
        return form.check_box(c.number).checked() ? '1' : '0';
    // No selection is index -1. It gets a character of its own, so that a group without a
    // selection cannot pass for one on item 0 when compared with a flag word.
    const int index = form.radio_group(c.number).item_index();
    return index < 0 ? '-' : static_cast<char>('0' + index);
}

// The eight controls of a flag word read position by position through the written-out table.
std::string word_shown(const Main_Form_Model& form, int entry) {
    // A position that has no row in the table keeps its '?', which no flag word contains, so the
    // comparison with the entry's text fails.
    std::string word(8, '?');
    for (const auto& d : unit_positions)
        if (d.entry == entry)
            word[d.position - 1] = state_of(form, d.control);
    return word;
}

// A word with a single 1: position 3 gives "00100000".
std::string only_position(int position) {
    std::string word(8, '0');
    word[position - 1] = '1';
    return word;
}

// Both conditions count, since a control that is enabled but hidden ignores the operator as well.
bool operator_can_reach(const Main_Form_Model& form, Control_Ref c) {
    if (c.kind == Control_Ref::Kind::check_box)
        return form.check_box(c.number).enabled() && form.check_box(c.number).visible();
    return form.radio_group(c.number).enabled() && form.radio_group(c.number).visible();
}

} // namespace

TEST(Flag_Words, each_position_pushes_into_its_described_control_only) {
    for (const auto& d : unit_positions) {
        // Each row gets a fresh form, so rules set off by one position cannot influence the result
        // for the next.
        Started_Form f;
        f.form.assign(d.entry, only_position(d.position));
        EXPECT_EQ(state_of(f.form, d.control), '1') << d.control;
        // Reading the whole word back, not just the one control, shows that the other seven stayed
        // at 0.
        EXPECT_EQ(word_shown(f.form, d.entry), only_position(d.position))
            << "entry " << d.entry << " position " << d.position;
        EXPECT_EQ(f.form.entry(d.entry), only_position(d.position));
        f.form.assign(d.entry, "00000000");
        EXPECT_EQ(word_shown(f.form, d.entry), "00000000")
            << "entry " << d.entry << " position " << d.position;
    }
}

TEST(Flag_Words, each_control_writes_its_described_position_only) {
    for (const auto& d : unit_positions) {
        Started_Form f;
        const Control_Ref c = named(d.control);
        std::vector<std::string> expected = f.entry_list();
        // A reference into the copied list, so flipping it changes the expectation itself. The
        // rest of the list keeps the texts from before the click, and the comparison at the end
        // thereby proves that no other entry moved.
        char& target = expected[d.entry - first_entry][d.position - 1];
        target = target == '1' ? '0' : '1';

        // The opposite of what the control shows now. A click on a check box toggles it without
        // being told a value, so this is needed for radio groups and for setting a control from
        // the program.
        const int wanted = state_of(f.form, d.control) == '1' ? 0 : 1;
        const auto operator_sets = [&] {
            if (c.kind == Control_Ref::Kind::check_box)
                f.form.click_check_box(c.number);
            else
                f.form.select_radio_item(c.number, wanted);
        };
        if (operator_can_reach(f.form, c)) {
            operator_sets();
        } else {
            // A disabled or hidden control ignores the operator, but the program still reaches
            // it and its click rule runs.
            const std::string before = f.entries();
            // The operator's attempt comes first and must change nothing; only then is the control
            // set by the program. In the other order the refusal would be checked against a form
            // that had already changed.
            operator_sets();
            EXPECT_EQ(f.entries(), before) << d.control;
            if (c.kind == Control_Ref::Kind::check_box)
                f.form.check_box(c.number).set_checked(wanted == 1);
            else
                f.form.radio_group(c.number).set_item_index(wanted);
        }
        EXPECT_EQ(f.entry_list(), expected)
            << d.control << ": entry " << d.entry << " position " << d.position;
        EXPECT_TRUE(f.sink.errors.empty());
    }
}

TEST(Flag_Words, the_change_rule_sets_the_controls_in_the_described_order) {
    for (const auto& [entry, order] : described_visiting_orders) {
        Started_Form f;
        // Click rules run only on a change. With all controls at 0 first, the word of ones changes
        // each of the eight, so each one appears in the log.
        f.form.assign(entry, "00000000");
        std::vector<std::string> clicked;
        const auto log_clicks = [&](std::function<void()>& rule, std::string name) {
            // The capture copies the existing rule before the assignment replaces it, so the
            // wrapper can still call it. The form's real rules therefore run while the order is
            // recorded, and the name is logged before any rule that this one sets off.
            rule = [&clicked, name, inner = rule] {
                clicked.push_back(name);
                inner();
            };
        };
        for (const auto& name : order) {
            const Control_Ref c = named(name);
            if (c.kind == Control_Ref::Kind::check_box)
                log_clicks(f.form.check_box(c.number).on_click, name);
            else
                log_clicks(f.form.radio_group(c.number).on_click, name);
        }
        f.form.assign(entry, "11111111");
        EXPECT_EQ(clicked, order) << "entry " << entry;
    }
}

TEST(Flag_Words, normalisation_keeps_zeros_and_ones_in_place_and_makes_the_rest_zero) {
    struct Case {
        std::string text;
        std::string word;
    };
    // Characters keep their places and the word is filled up or cut to eight. "10x1" becomes 1, 0,
    // 0, 1 and four zeros; in "2345678911" the two ones stand at positions 9 and 10 and are cut
    // off. The text with a null byte is given its length of 3, because a string built from the
    // bare literal would end at the null, and the literal is split so that the last 1 is not read
    // as part of the escape.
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
        EXPECT_EQ(word_shown(f.form, 91), c.word);
    }
}

TEST(Flag_Words, typing_a_digit_other_than_0_or_1_or_deleting_leaves_0_at_once) {
    Started_Form f;
    f.form.assign(93, "11111111");
    // These calls count characters from 0: index 2 is position 3, and index 4 below is position 5.
    // A deletion puts a 0 in place and does not shift the characters after it.
    f.form.type_into(93, 2, '5');
    EXPECT_EQ(f.form.entry(93), "11011111");
    f.form.delete_in(93, 4, 1);
    EXPECT_EQ(f.form.entry(93), "11010111");
    EXPECT_EQ(word_shown(f.form, 93), "11010111");
    f.form.type_into(93, 2, 'x');
    // A letter is turned away with a beep and the word stays, whereas the digit 5 above was
    // accepted and then turned into 0.
    EXPECT_EQ(f.sink.beeps, 1);
    EXPECT_EQ(f.form.entry(93), "11010111");
}

TEST(Flag_Words, the_text_an_entry_already_holds_touches_no_control) {
    Started_Form f;
    // The counters are attached after start-up has run, so only what the assignments below cause
    // is counted.
    int touched = 0;
    for (int n = 1; n <= check_box_count; ++n)
        f.form.check_box(n).on_view_change = [&] { ++touched; };
    for (int n = 1; n <= radio_group_count; ++n)
        f.form.radio_group(n).on_view_change = [&] { ++touched; };
    for (int entry = 89; entry <= 96; ++entry)
        f.form.assign(entry, f.form.entry(entry));
    EXPECT_EQ(touched, 0);
}

// Described situations, each from the state start-up leaves: the setup, then the step whose
// effect is checked. Every entry not named in `entries` keeps the text it had before the step,
// and every flag word's controls show its text afterwards.
TEST(Flag_Words, described_cases) {
    using Step = std::function<void(Main_Form_Model&)>;
    // Captures the entry and the text by value, as the step is called later, when the arguments of
    // this call are gone.
    const auto assign = [](int entry, std::string text) -> Step {
        return [=](Main_Form_Model& form) { form.assign(entry, text); };
    };
    struct Case {
        const char* name;
        // May be empty, which means that the step starts directly from the state after start-up.
        // An empty std::function throws when called, so the loop tests it first.
        Step setup;
        Step step;
        // Control names with the state expected after the step, in the characters that state_of
        // returns.
        std::map<std::string, char> controls;
        std::map<int, std::string> entries;
    };
    const Case cases[] = {
        {"entry 89 at 00000000 clears its boxes, puts its groups and the selector on item 0",
         assign(89, "11111111"),
         assign(89, "00000000"),
         {{"CheckBox1", '0'},
          {"CheckBox2", '0'},
          {"CheckBox3", '0'},
          {"CheckBox4", '0'},
          {"CheckBox6", '0'},
          {"CheckBox7", '0'},
          {"RadioGroup6", '0'},
          {"RadioGroup1", '0'},
          {"RadioGroup13", '0'}},
         {{89, "00000000"}}},
        {"entry 96 with 1 at position 6 checks N3 SMS of its grid",
         {},
         assign(96, "00000100"),
         {{"CheckBox49", '1'}},
         {{96, "00000100"}}},
        {"entry 96 with 0 at position 6 clears N3 SMS of its grid",
         assign(96, "00000100"),
         assign(96, "11111011"),
         {{"CheckBox49", '0'}},
         {{96, "11111011"}}},
        {"entry 93 at 10000000 checks only N4 Call",
         {},
         assign(93, "10000000"),
         {{"CheckBox28", '1'},
          {"CheckBox21", '0'},
          {"CheckBox23", '0'},
          {"CheckBox25", '0'},
          {"CheckBox27", '0'}},
         {{93, "10000000"}}},
        {"entry 93 at 00000001 checks only N1 SMS",
         assign(93, "10000000"),
         assign(93, "00000001"),
         {{"CheckBox21", '1'}, {"CheckBox28", '0'}},
         {{93, "00000001"}}},
        {"the Reserv boxes follow entry 92, and the operator cannot change them",
         {},
         [](Main_Form_Model& form) {
             // Positions 1 to 6 of entry 92 are boxes 20 down to 15. They are checked before the
             // clicks, so a click that got through would clear a box and turn a 1 of the word into
             // 0.
             form.assign(92, "11111100");
             for (int n = 15; n <= 20; ++n)
                 form.click_check_box(n);
         },
         {{"CheckBox15", '1'},
          {"CheckBox16", '1'},
          {"CheckBox17", '1'},
          {"CheckBox18", '1'},
          {"CheckBox19", '1'},
          {"CheckBox20", '1'}},
         {{92, "11111100"}}},
        {"a click on Foreign Call Enabled changes position 7 of entry 89 and nothing else",
         {},
         [](Main_Form_Model& form) { form.click_check_box(7); },
         {{"CheckBox7", '1'}},
         {{89, "00010010"}}},
        {"typing 2 into position 8 of entry 90 leaves 0 there and Z2-Z4 sensitivity on Level",
         {},
         [](Main_Form_Model& form) { form.type_into(90, 7, '2'); },
         {{"RadioGroup2", '0'}},
         {{90, "00000000"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Started_Form f;
        if (c.setup)
            c.setup(f.form);
        // Taken after the setup and before the step, so that only the step's own effects have to
        // be named in the case.
        std::vector<std::string> expected = f.entry_list();
        for (const auto& [entry, text] : c.entries)
            expected[entry - first_entry] = text;
        c.step(f.form);
        EXPECT_EQ(f.entry_list(), expected);
        for (const auto& [control, state] : c.controls)
            EXPECT_EQ(state_of(f.form, control), state) << control;
        // All the flag words are compared, not only the one the case names, so a step that changes
        // another word without its controls, or the reverse, is noticed.
        for (int entry = first_flag_entry; entry <= last_entry; ++entry)
            EXPECT_EQ(word_shown(f.form, entry), f.form.entry(entry)) << "entry " << entry;
        EXPECT_TRUE(f.sink.errors.empty());
    }
}

TEST(Flag_Words, a_group_with_no_selection_writes_a_zero) {
    Started_Form f;
    f.form.assign(91, "00001100");
    // Group 9 is position 6 of entry 91. Since clearing it runs no rule, the entry still holds the
    // 1 there, and group and text disagree until the rule is called by hand.
    f.form.radio_group(9).set_item_index(-1); // raises nothing
    EXPECT_EQ(f.form.entry(91), "00001100");
    // Running the rule writes 0 for the missing selection, and "00001100" becomes "00001000". That
    // change of the text in turn puts the group on item 0.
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
    // Position 6 is CheckBox6, which is set before CheckBox7 and RadioGroup1, the controls of
    // positions 7 and 8. The steps it sets off thus run while those two are still waiting for
    // their values.
    f.form.assign(89, "00000111");
    EXPECT_TRUE(f.form.check_box(6).checked());
    EXPECT_EQ(f.form.radio_group(13).item_index(), 1);
    EXPECT_EQ(f.form.entry(90), "01000001") << "the selector's row cleared position 4";
    EXPECT_TRUE(f.form.check_box(7).checked());
    EXPECT_EQ(f.form.radio_group(1).item_index(), 1);
    EXPECT_EQ(f.form.entry(89), "00000111");
}

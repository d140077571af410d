// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/masked_field.h"
#include "tests/support/recording_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using corvane::test_support::Recording_Sink;

using corvane::Edit_Mask;
using corvane::Masked_Field;

namespace {

struct Field_Fixture {
    Recording_Sink sink;
    Masked_Field field;
    int runs = 0;

    explicit Field_Fixture(const char* mask) : field(Edit_Mask::parse(mask), sink) {
        field.on_change = [this] { ++runs; };
    }
};

constexpr const char* telephone = "999999999;0;*";
constexpr const char* number5 = "99999;0; ";
constexpr const char* flag = "00000000;1;*";

} // namespace

TEST(Masked_Field, program_assignment_shows_reads_back_and_runs_the_rule_once_per_change) {
    struct Case {
        const char* mask;
        std::string text;
        std::string shown;
        std::string read;
        int runs; // a field starts with every place unfilled
    };
    const Case cases[] = {
        {telephone, "601234567", "601234567", "601234567", 1},
        {telephone, "112", "112******", "112", 1},
        {telephone, "", "*********", "", 0},
        {telephone, "12345678901", "12345678901", "12345678901", 1}, // a longer text stays whole
        {telephone, "1 2", "1 2******", "1 2", 1},
        {telephone, "*21*", "*21******", "*21*", 1}, // a '*' from a file is a byte, not a gap
        {number5, "15", "15   ", "15", 1},
        {number5, "abc", "abc  ", "abc", 1},
        {number5, "  7", "  7  ", "  7", 1},
        {flag, "00010000", "00010000", "00010000", 1},
        {flag, "101", "101*****", "101     ", 1},
        {flag, "111111111", "11111111", "11111111", 1}, // cut to eight
        {flag, "1 0 1", "1*0*1***", "1 0 1   ", 1},     // blanks become unfilled places
        {flag, "", "********", "        ", 0},
        {flag, "ab\xff", "ab\xff*****", "ab\xff     ", 1},
    };
    for (const auto& c : cases) {
        Field_Fixture f(c.mask);
        f.field.assign(c.text);
        EXPECT_EQ(f.field.shown_text(), c.shown) << c.mask << " <- '" << c.text << "'";
        EXPECT_EQ(f.field.text(), c.read) << c.mask << " <- '" << c.text << "'";
        EXPECT_EQ(f.runs, c.runs);
        f.field.assign(c.text);
        EXPECT_EQ(f.runs, c.runs) << "the same text again runs nothing";
    }
}

TEST(Masked_Field, bytes_pass_through_unchanged) {
    Field_Fixture f(telephone);
    std::string text("1\0\x80\xff\x1a", 5);
    f.field.assign(text);
    EXPECT_EQ(f.field.text(), text);
    std::string long_text(100000, '7');
    f.field.assign(long_text);
    EXPECT_EQ(f.field.text(), long_text);
}

TEST(Masked_Field, the_operator_overwrites_digits_and_is_refused_anything_else) {
    struct Case {
        const char* mask;
        const char* before;
        std::size_t place;
        char key;
        bool accepted;
        const char* after;
        int runs;
    };
    const Case cases[] = {
        {telephone, "112", 1, '9', true, "192", 1},
        {telephone, "112", 5, '4', true, "112  4", 1},
        {telephone, "112", 0, '1', true, "112", 0}, // same digit: nothing changed
        {telephone, "112", 0, 'a', false, "112", 0},
        {telephone, "112", 0, ' ', false, "112", 0},
        {telephone, "112", 9, '1', false, "112", 0}, // no such place
        {number5, "15", 2, '0', true, "150", 1},
        {flag, "00000000", 7, '1', true, "00000001", 1},
        {flag, "00000000", 3, '5', true, "00050000", 1}, // the rule of a flag word turns it back
        {flag, "00000000", 3, '-', false, "00000000", 0},
    };
    for (const auto& c : cases) {
        Field_Fixture f(c.mask);
        f.field.set_design_text(c.before);
        EXPECT_EQ(f.field.type_char(c.place, c.key), c.accepted) << c.before << " " << c.key;
        EXPECT_EQ(f.field.text(), c.after);
        EXPECT_EQ(f.runs, c.runs);
    }
}

TEST(Masked_Field, a_digit_typed_over_a_selection_is_one_change) {
    Field_Fixture f(telephone);
    f.field.set_design_text("123456");
    EXPECT_TRUE(f.field.type_char(1, '9', 3));
    EXPECT_EQ(f.field.text(), "19  56");
    EXPECT_EQ(f.runs, 1);
    EXPECT_FALSE(f.field.type_char(1, 'x', 3));
    EXPECT_EQ(f.field.text(), "19  56") << "a refused key leaves the selection as it was";
}

// Deleting leaves unfilled places; a gap before a filled place reads as a blank, trailing gaps
// vanish, and the rule runs only when something changed.
TEST(Masked_Field, deleting_leaves_unfilled_places_and_runs_the_rule_when_something_changed) {
    struct Deletion {
        std::size_t first, count;
        std::string shown; // "" where not checked
        std::string text;
        int runs; // so far
    };
    struct Case {
        const char* mask;
        const char* before;
        std::vector<Deletion> deletions;
    };
    const Case cases[] = {
        {telephone,
         "123456",
         {{1, 2, "1**456***", "1  456", 1}, {3, 3, "", "1", 2}, {0, 1, "", "", 3}}},
        {flag,
         "11111111",
         {{2, 1, "11*11111", "11 11111", 1},
          {2, 1, "", "11 11111", 1},
          {6, 10, "", "11 111  ", 2}}}, // running past the end stops at the last place
    };
    for (const Case& c : cases) {
        Field_Fixture f(c.mask);
        f.field.set_design_text(c.before);
        for (const Deletion& d : c.deletions) {
            SCOPED_TRACE(std::string(c.before) + " less " + std::to_string(d.first) + "+" +
                         std::to_string(d.count));
            f.field.clear_places(d.first, d.count);
            if (!d.shown.empty()) {
                EXPECT_EQ(f.field.shown_text(), d.shown);
            }
            EXPECT_EQ(f.field.text(), d.text);
            EXPECT_EQ(f.runs, d.runs);
        }
    }
}

TEST(Masked_Field,
     deleting_a_blank_set_by_the_program_runs_the_rule_only_if_the_shown_text_changes) {
    // The text "8 0" came from a phone or a file; the cursor stands on its blank (place 2).
    // Delete clears the place under the cursor, BackSpace the one before it: both reach place 2.
    struct Case {
        const char* mask;
        const char* key;
        std::size_t first;
        std::string shown_after;
        std::string text_after;
        int runs; // after the assignment's own run
    };
    const Case cases[] = {
        {"999;0; ", "Delete", 1, "8 0", "8 0", 0}, // a number field shows both as a blank
        {"999;0; ", "BackSpace", 1, "8 0", "8 0", 0},
        {telephone, "Delete", 1, "8*0******", "8 0", 1}, // unfilled shows '*': a change
        {telephone, "BackSpace", 1, "8*0******", "8 0", 1},
        {flag, "Delete", 1, "8*0*****", "8 0     ", 0}, // already an unfilled place
        {flag, "BackSpace", 1, "8*0*****", "8 0     ", 0},
    };
    for (const auto& c : cases) {
        Field_Fixture f(c.mask);
        f.field.assign("8 0");
        ASSERT_EQ(f.runs, 1);
        f.field.clear_places(c.first, 1);
        EXPECT_EQ(f.field.shown_text(), c.shown_after) << c.mask << " " << c.key;
        EXPECT_EQ(f.runs, 1 + c.runs) << c.mask << " " << c.key;
        EXPECT_EQ(f.field.text(), c.text_after) << c.mask << " " << c.key;
    }
}

// After an operator's edit, trailing places that show the unfilled character read back as
// unfilled, whatever the program had put there: the operator cannot see the difference.
TEST(Masked_Field, after_an_operator_edit_the_shown_text_decides_what_reads_back) {
    struct Case {
        const char* mask;
        const char* assigned; // from a phone or a file
        const char* edit;
        std::size_t place;
        std::string shown_after;
        std::string text_after;
    };
    const Case cases[] = {
        {number5, "1 8", "Delete", 2, "1    ", "1"}, // the blank is now a trailing gap
        {number5, "15 ", "type 3", 0, "35   ", "35"},
        {number5, " 7", "Delete", 1, "     ", ""},
        {number5, "1 8", "type 9", 3, "1 89 ", "1 89"},    // a gap between digits reads as a blank
        {telephone, "12*", "Delete", 1, "1********", "1"}, // a '*' byte looks like a gap
        {telephone, "1*2", "type 5", 0, "5*2******", "5*2"}, // not at the end: kept
        {flag, "1 0", "Delete", 0, "**0*****", "  0     "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " '" + c.assigned + "' " + c.edit);
        Field_Fixture f(c.mask);
        f.field.assign(c.assigned);
        if (std::string(c.edit) == "Delete")
            f.field.clear_places(c.place, 1);
        else
            EXPECT_TRUE(f.field.type_char(c.place, c.edit[5]));
        EXPECT_EQ(f.field.shown_text(), c.shown_after);
        EXPECT_EQ(f.field.text(), c.text_after);
        EXPECT_EQ(f.runs, 2);
    }
}

TEST(Masked_Field, a_program_assignment_that_shows_the_same_text_runs_nothing) {
    Field_Fixture f(number5);
    f.field.assign("15");
    f.field.assign("15 "); // the trailing blank looks like the unfilled place it replaces
    EXPECT_EQ(f.runs, 1);
    EXPECT_EQ(f.field.text(), "15 ") << "the assigned text is still what reads back";
}

TEST(Masked_Field, an_error_of_the_rule_is_shown_at_the_assignment_and_the_text_stays) {
    Field_Fixture f(number5);
    int after = 0;
    f.field.on_change = [] { throw corvane::Error("'1 2' is not a valid integer value"); };
    f.field.assign("1 2");
    ++after; // the assigning code goes on
    EXPECT_EQ(after, 1);
    EXPECT_EQ(f.field.text(), "1 2");
    ASSERT_EQ(f.sink.errors.size(), 1u);
    EXPECT_EQ(f.sink.errors[0], "'1 2' is not a valid integer value");
}

TEST(Masked_Field, the_design_text_runs_nothing) {
    Field_Fixture f(flag);
    f.field.set_design_text("00010000");
    EXPECT_EQ(f.runs, 0);
    EXPECT_EQ(f.field.text(), "00010000");
}

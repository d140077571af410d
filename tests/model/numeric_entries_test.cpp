// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/model/form_fixture.h"

using namespace corvane;

TEST(Numeric_Entries, values_above_the_limit_keep_their_leading_digits) {
    struct Case {
        int entry;
        const char* text;
        const char* after;
        // True only for rows that leave a value other than zero in entry 86; entries 87 and 88
        // never touch the sensitivity group.
        bool z1_to_level;
    };
    // The limit is 65535 for entries 86 and 87 and 255 for entry 88. Beyond it the first four or
    // the first two characters stay, so 65536 becomes 6553 and 256 becomes 25. Twenty nines do not
    // fit 32 bits, yet they are cut in the same way with no error shown.
    const Case cases[] = {
        {86, "70000", "7000", true},
        {86, "65535", "65535", true},
        {86, "65536", "6553", true},
        {86, "", "", false},
        {86, "0", "0", false},
        {86, "00000", "00000", false},
        {86, "99999999999999999999", "9999", true},
        {87, "99999", "9999", false},
        {87, "65535", "65535", false},
        {87, "70000", "7000", false},
        {88, "255", "255", false},
        {88, "256", "25", false},
        {88, "999", "99", false},
        {88, " 300", " 3", false}, // the cut keeps characters, not digits
    };
    for (const auto& c : cases) {
        Started_Form f;
        // Start-up leaves "0" here. Emptying it makes the later "0" row a real change, so the
        // entry's rule runs for it.
        f.form.assign(86, "");
        // The group starts on "Level", so without this step a move back to "Level" could not be
        // seen.
        f.form.select_radio_item(12, 1); // "Edge"
        f.form.assign(c.entry, c.text);
        EXPECT_EQ(f.form.entry(c.entry), c.after) << c.entry << " <- " << c.text;
        EXPECT_EQ(f.form.radio_group(12).item_index(), c.z1_to_level ? 0 : 1)
            << c.entry << " <- " << c.text;
        EXPECT_TRUE(f.sink.errors.empty());
    }
}

TEST(Numeric_Entries, typing_past_the_limit_cuts_at_once) {
    Started_Form f;
    f.form.assign(86, "");
    // The first four keys give 7, 70, 700 and 7000, all within the limit; the fifth makes 70000,
    // which is cut back to four characters.
    for (std::size_t i = 0; i < 5; ++i)
        f.form.type_into(86, i, "70000"[i]);
    EXPECT_EQ(f.form.entry(86), "7000");
    EXPECT_EQ(f.form.radio_group(12).item_index(), 0);
}

TEST(Numeric_Entries, a_text_that_is_not_a_number_shows_the_message_and_stays) {
    for (int entry : {86, 87, 88}) {
        Started_Form f;
        f.form.assign(entry, "1 2");
        EXPECT_EQ(f.form.entry(entry), "1 2");
        // Asserted, because the next line reads the first error and must not run on an empty list.
        ASSERT_EQ(f.sink.errors.size(), 1u) << entry;
        EXPECT_EQ(f.sink.errors[0], "'1 2' is not a valid integer value");
    }
    Started_Form f;
    // The explicit length keeps the zero byte in the text, which is then refused instead of being
    // read as 1.
    f.form.assign(87, std::string("1\0", 2));
    EXPECT_EQ(f.sink.errors.size(), 1u);
}

TEST(Numeric_Entries, entries_without_a_rule_keep_any_text) {
    Started_Form f;
    for (int entry = 81; entry <= 85; ++entry) {
        f.form.assign(entry, "+49 (0) 30*#");
        EXPECT_EQ(f.form.entry(entry), "+49 (0) 30*#");
    }
    EXPECT_TRUE(f.sink.errors.empty());
}

TEST(Numeric_Entries, deleting_the_blank_of_a_value_read_from_the_sim_shows_no_second_error) {
    Started_Form f;
    f.form.assign(88, "8 0"); // as a read of +CPBR: 88,"8 0",129,"" assigns it
    ASSERT_EQ(f.sink.errors.size(), 1u);
    EXPECT_EQ(f.sink.errors[0], "'8 0' is not a valid integer value");
    // Places count from 0 here. A blank and an unfilled place look the same in a number field, so
    // nothing changes on screen and the rule that would report the error again does not run.
    f.form.delete_in(88, 1, 1); // Delete on place 2
    EXPECT_EQ(f.sink.errors.size(), 1u);
    EXPECT_EQ(f.form.entry(88), "8 0");
}

TEST(Numeric_Entries, deleting_the_digit_after_a_blank_read_from_the_sim_leaves_the_digit_before) {
    Started_Form f;
    f.form.assign(86, "1 8"); // as a read of +CPBR: 86,"1 8",129,"" assigns it
    ASSERT_EQ(f.sink.errors.size(), 1u);
    // Unlike the deletion above, this changes the shown text, so the rule runs again, this time on
    // "1", which converts without a second error.
    f.form.delete_in(86, 2, 1); // Delete on place 3: the blank before it now ends the text
    EXPECT_EQ(f.form.entry(86), "1") << "what Write SIM sends";
    EXPECT_EQ(f.sink.errors.size(), 1u) << f.sink.errors.back();
    EXPECT_EQ(f.form.radio_group(12).item_index(), 0) << "the value 1 ran the entry's rule";
}

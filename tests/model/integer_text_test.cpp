// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/error.h"
#include "model/integer_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using corvane::parse_integer;

TEST(Integer_Text, converts_or_refuses_as_the_rule_says) {
    struct Case {
        std::string text;
        // Empty means that the text is refused, which keeps a refusal apart from a valid 0.
        std::optional<std::int32_t> value;
    };
    // Spaces may lead, then one sign, then an optional hexadecimal prefix, and the rest must be
    // digits to the very end: "12 " and a leading tab are refused. Decimal values must fit 32
    // signed bits, while hexadecimal ones may fill all 32 bits, so $FFFFFFFF wraps to -1 and
    // 0x100000000 is refused.
    const Case cases[] = {
        {"0", 0},
        {"15", 15},
        {"  42", 42},
        {"+7", 7},
        {"-5", -5},
        {"  -12", -12},
        {"007", 7},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483648", INT32_MIN},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$7D0", 2000},
        {"x7D0", 2000},
        {"X7d0", 2000},
        {"0x7D0", 2000},
        {"0X7d0", 2000},
        {"-0x10", -16},
        {" +$10", 16},
        {"$FFFFFFFF", -1},
        {"0x100000000", std::nullopt},
        {"0x0000000001", 1},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
        {"0xG", std::nullopt},
        {"abc", std::nullopt},
        {"\t5", std::nullopt},
        {"--5", std::nullopt},
        {std::string("1\0", 2), std::nullopt},
        {"\xff", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_integer(c.text), c.value) << "text: '" << c.text << "'";
}

TEST(Integer_Text, failure_raises_the_exact_message) {
    try {
        // Has to throw: FAIL() would otherwise record a failure and leave the test before the
        // checks below.
        corvane::str_to_int("1 2");
        FAIL() << "no error raised";
    } catch (const corvane::Error& e) {
        EXPECT_STREQ(e.what(), "'1 2' is not a valid integer value");
    }
    EXPECT_THROW(corvane::str_to_int(""), corvane::Error);
    EXPECT_EQ(corvane::str_to_int(" 0x7D0"), 2000);
}

// Only the last character decides, by its code against that of '.', 46. 't' (116) and '?' (63) are
// above it and get a stop; ')' (41), '-' (45) and '.' itself do not, and an empty text stays
// empty.
TEST(Error_Box_Text, adds_a_full_stop_only_after_characters_above_the_full_stop) {
    EXPECT_EQ(corvane::error_box_text("File not found"), "File not found.");
    EXPECT_EQ(corvane::error_box_text("Done."), "Done.");
    EXPECT_EQ(corvane::error_box_text("Really?"), "Really?.");
    EXPECT_EQ(corvane::error_box_text("(x)"), "(x)");
    EXPECT_EQ(corvane::error_box_text("a-"), "a-");
    EXPECT_EQ(corvane::error_box_text(""), "");
}

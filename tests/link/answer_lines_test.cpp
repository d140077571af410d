// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/answer_lines.h"
#include "link/failure_reason.h"

#include <gtest/gtest.h>

using namespace corvane;

// Checks how single lines of a phone's answer become a number or words for the user. Tables of raw
// lines go through cpbr_location and meaning_of_phone_error, and the second test gives
// pin_state_text hand-made verdicts together with the lines that came before the final one. An
// empty string or nullopt means that the line tells nothing.
TEST(answer_lines, the_phonebook_location_and_the_meaning_of_a_refusal) {
    // Spaces before the number are optional and the first character of the line may be anything,
    // but a number must be there. 1234567 would fit an int and is still turned down, so the number
    // of digits is limited too.
    const std::pair<std::string, std::optional<int>> locations[] = {
        {"+CPBR: 81,\"112\",129,\"\"", 81},
        {"+CPBR:81,\"112\",129,\"\"", 81},
        {"+CPBR:   9,\"1\"", 9},
        {"+CPBR: ,\"1\"", std::nullopt},
        {"+CPBR: 1234567,\"1\"", std::nullopt},
        {"+CPBR", std::nullopt},
        {"xCPBR: 81", 81},
        {"+CPBS: \"SM\"", std::nullopt},
    };
    for (const auto& [line, location] : locations)
        EXPECT_EQ(cpbr_location(line), location) << line;

    // CME and CMS errors are numbered apart: a missing PIN is 11 in one and 311 in the other. An
    // unlisted number such as 999, or one with text behind it such as 11x, has no meaning rather
    // than a near match.
    const std::pair<std::string, std::string> meanings[] = {
        {"+CME ERROR: 10", "SIM not inserted"},
        {"+CME ERROR: 11", "SIM PIN required"},
        {"+CME ERROR:22", "not found"},
        {"+CME ERROR: 20", "memory full"},
        {"+CME ERROR: 24", "text string too long"},
        {"+CMS ERROR: 311", "SIM PIN required"},
        {"+CMS ERROR: 322", "memory full"},
        {"+CME ERROR: 999", ""},
        {"+CME ERROR: 11x", ""},
        {"+CME ERROR: SIM PIN required", ""}, // the verbose form says it itself
        {"ERROR", ""},
    };
    for (const auto& [line, meaning] : meanings)
        EXPECT_EQ(meaning_of_phone_error(line), meaning) << line;
}

TEST(answer_lines, what_the_pin_query_tells) {
    const Verdict ok{Verdict::Kind::ok, "AT+CPIN?", "OK", 1000, {}, false, {}, {}, {}};
    const Verdict refused{
        Verdict::Kind::error, "AT+CPIN?", "+CME ERROR: 10", 1000, {}, false, {}, {}, {}};
    // Silence says nothing about the SIM, so this verdict gives an empty text, while a refusal is
    // explained from its final line.
    const Verdict silent{Verdict::Kind::timed_out, "AT+CPIN?", "", 1000, {}, false, {}, {}, {}};
    EXPECT_NE(pin_state_text(ok, {"+CPIN: SIM PIN"}).find("asks for its PIN"), std::string::npos);
    EXPECT_NE(pin_state_text(ok, {"+CPIN: SIM PUK"}).find("PUK"), std::string::npos);
    EXPECT_EQ(pin_state_text(ok, {"+CPIN: READY"}), "The SIM asks for no PIN.");
    EXPECT_EQ(pin_state_text(ok, {"+CPIN: SOMETHING"}), "The SIM reports SOMETHING.");
    EXPECT_EQ(pin_state_text(ok, {}), "");
    EXPECT_NE(pin_state_text(refused, {}).find("SIM not inserted"), std::string::npos);
    EXPECT_EQ(pin_state_text(silent, {}), "");
}

// SPDX-License-Identifier: GPL-3.0-or-later
// What the modem's answers about the SIM in its slot say to a station.
#include "session/sim_identity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace corvane;

// Feeds lines of modem answers to the functions that interpret them and compares the results: the
// ICCID, the state of the slot, the own number, the PIN tries left, and whether a text can be a
// PIN. They work on plain lines and a Verdict, so no port or phone takes part. Input that does not
// fit gives an empty result rather than an exception: nullopt, an empty string, or not_known for
// the slot.
TEST(Sim_Identity, the_iccid_in_each_form_modems_give) {
    using Lines = std::vector<std::string>;
    struct Case {
        Lines lines;
        std::optional<std::string> iccid;
    };
    // The prefix may be +CCID or +ICCID, in either case, or missing, and quotes are taken off. A
    // closing F is padding and is dropped, but another letter such as X spoils the whole number,
    // and four digits are too few.
    const Case ccid[] = {
        {{"+CCID: 89990000000000000011"}, "89990000000000000011"},
        {{"+ICCID: 8999000000000000027"}, "8999000000000000027"},
        {{"89990000000000000011"}, "89990000000000000011"},
        {{"+CCID: \"8999000000000000027F\""}, "8999000000000000027"},
        {{"+ccid:89990000000000000011"}, "89990000000000000011"},
        {{"+CCID: 1234"}, std::nullopt},
        {{"+CCID: 8999000000000000001X"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : ccid)
        EXPECT_EQ(iccid_of_ccid_answer(c.lines), c.iccid) << (c.lines.empty() ? "" : c.lines[0]);
    // The card file holds the digits with each pair swapped: 98 99 reads as 89 99, and a last pair
    // F7 reads as 7F, whose F is padding, which leaves 19 digits. Rows with a status other than
    // 144,0 give nothing, and neither does "989", whose last digit has no partner.
    const Case ef_iccid[] = {
        {{"+CRSM: 144,0,\"98990000000000000011\""}, "89990000000000000011"},
        {{"+CRSM: 144,0,\"989900000000000000F7\""}, "8999000000000000007"},
        {{"+CRSM: 148,4"}, std::nullopt},
        {{"+CRSM: 106,130,\"\""}, std::nullopt},
        {{"+CRSM: 144,0,\"989\""}, std::nullopt},
    };
    for (const Case& c : ef_iccid)
        EXPECT_EQ(iccid_of_ef_iccid_answer(c.lines), c.iccid) << c.lines[0];
}

// The slot is read from the error's code, or from its verbose form, never from a text that merely
// holds the words.
TEST(Sim_Identity, the_slot_from_the_pin_question) {
    using K = Verdict::Kind;
    struct Case {
        K kind;
        std::string final_line;
        std::vector<std::string> lines;
        Sim_State state;
    };
    // Code and prefix count together: 10 means an absent SIM under +CME and 310 under +CMS, while
    // the same numbers under the other prefix say nothing. The code is compared whole, so 1, 11
    // and 100 do not pass for 10. The verbose form may differ in case and end in a space, but may
    // not go on with more words. An OK without a +CPIN line also leaves the state open.
    const Case cases[] = {
        {K::ok, "OK", {"+CPIN: READY"}, Sim_State::ready},
        {K::ok, "OK", {"+CPIN: SIM PIN"}, Sim_State::locked},
        {K::ok, "OK", {"+CPIN: SIM PUK"}, Sim_State::locked},
        {K::ok, "OK", {}, Sim_State::not_known},
        {K::error, "+CME ERROR: 10", {}, Sim_State::absent},
        {K::error, "+CME ERROR:10", {}, Sim_State::absent},
        {K::error, "+CME ERROR: SIM not inserted", {}, Sim_State::absent},
        {K::error, "+CME ERROR: SIM NOT INSERTED ", {}, Sim_State::absent},
        {K::error, "+CMS ERROR: 310", {}, Sim_State::absent},
        {K::error, "+CME ERROR: 100", {}, Sim_State::not_known},
        {K::error, "+CME ERROR: 1", {}, Sim_State::not_known},
        {K::error, "+CME ERROR: 11", {}, Sim_State::not_known},
        {K::error, "+CME ERROR: 310", {}, Sim_State::not_known},
        {K::error, "+CMS ERROR: 10", {}, Sim_State::not_known},
        {K::error, "+CME ERROR: 10 (SIM busy)", {}, Sim_State::not_known},
        {K::error, "+CME ERROR: SIM not inserted yet busy", {}, Sim_State::not_known},
        {K::error, "ERROR", {}, Sim_State::not_known},
        {K::timed_out, "", {}, Sim_State::not_known},
    };
    for (const Case& c : cases) {
        Verdict verdict;
        verdict.kind = c.kind;
        verdict.final_line = c.final_line;
        EXPECT_EQ(sim_state_of(verdict, c.lines), c.state) << c.final_line;
    }
}

TEST(Sim_Identity, the_own_number_and_the_pin_tries_as_phones_give_them) {
    using Lines = std::vector<std::string>;
    // The first field is a name that may hold a comma, so "Me, at work" must not shift the number
    // out of its place. With two lines the first number is taken, and one with a letter in it
    // counts as none.
    const std::pair<Lines, std::string> numbers[] = {
        {{"+CNUM: \"\",\"+34650001000\",145"}, "+34650001000"},
        {{"+CNUM: \"Me, at work\",\"612345678\",129"}, "612345678"},
        {{"+CNUM: ,\"+34650001000\",145", "+CNUM: ,\"+34650009999\",145"}, "+34650001000"},
        {{"+CNUM: \"\",\"\",129"}, ""},
        {{"+CNUM: \"\",\"61x\",129"}, ""},
        {{}, ""},
    };
    for (const auto& [lines, number] : numbers)
        EXPECT_EQ(own_number_of(lines), number) << (lines.empty() ? "" : lines[0]);
    // The line for SIM PIN is looked for by name, so the ten tries of the PUK are passed over. The
    // figure right after the name is the tries left: 2 in "2,3". A quoted name is not recognised.
    const std::pair<Lines, std::optional<int>> tries[] = {
        {{"+CPINR: SIM PIN,2,3"}, 2},
        {{"+CPINR: SIM PUK,10,10", "+CPINR: SIM PIN,3,3"}, 3},
        {{"+CPINR: \"SIM PIN\",1,3"}, std::nullopt},
        {{"+CPINR: SIM PIN,x,3"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [lines, left] : tries)
        EXPECT_EQ(pin_tries_of(lines), left) << (lines.empty() ? "" : lines[0]);
    // Both edges are tried: four and eight digits pass, three and nine do not. A letter or a quote
    // among the digits is refused too.
    for (const auto& [pin, valid] :
         std::initializer_list<std::pair<const char*, bool>>{{"1234", true},
                                                             {"12345678", true},
                                                             {"123", false},
                                                             {"123456789", false},
                                                             {"12a4", false},
                                                             {"1234\"", false},
                                                             {"", false}})
        EXPECT_EQ(is_pin(pin), valid) << pin;
}

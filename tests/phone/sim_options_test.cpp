// SPDX-License-Identifier: GPL-3.0-or-later
// How phone-sim reads its command line: each option reaches the phone, and a mistake is told in
// one line that names the option as it was typed.
#include "tools/phone-sim/sim_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvane;

namespace {

// Runs command lines through parse_sim_options and checks either the mistake it reports or the
// options that come out. mistake_in turns a Usage_Error into its text and gives "(taken)" when
// nothing is thrown, so a line accepted by mistake shows up as a failed comparison with the
// arguments printed. The refusals cover unknown names, bad values, and options that need or
// exclude one another. The second test parses one long good line and reads the fields it should
// have set.
std::string mistake_in(const std::vector<std::string>& arguments) {
    try {
        parse_sim_options(arguments);
    } catch (const Usage_Error& e) {
        return e.what();
    }
    return "(taken)";
}

} // namespace

TEST(Sim_Options, a_mistake_names_the_option_as_typed) {
    struct Case {
        std::vector<std::string> arguments;
        std::string mistake;
    };
    // A value may be the next argument or follow an equals sign. The reported name stops before
    // the sign, so "-x=1" is told as '-x'. Numbers are tried just outside their range: 0 and 251
    // for 1 to 250.
    const Case cases[] = {
        {{"--wobble"}, "unknown option '--wobble'"},
        {{"--no-echo", "-x=1"}, "unknown option '-x'"},
        {{"stray"}, "unknown option 'stray'"},
        {{"--no-echo=yes"}, "--no-echo takes no value"},
        {{"--no-echo", "--link"}, "--link needs a value"},
        {{"--size", "0"}, "--size needs a whole number from 1 to 250, not '0'"},
        {{"--size=251"}, "--size needs a whole number from 1 to 250, not '251'"},
        {{"--echo-late", "0"}, "--echo-late needs a whole number from 1 to 100, not '0'"},
        {{"--empty", "OK"}, "unknown value 'OK' for --empty"},
        {{"--pin", "12a4"}, "--pin needs 4 to 8 digits, not '12a4'"},
        {{"--sims", "a,b", "--iccids", "8999000000000000027,89"},
         "--iccids needs numbers of 19 or 20 digits, not '89'"},
        {{"--fault", "silence"}, "--fault needs --fault-at"},
        {{"--late-by", "10"}, "--late-by needs --late-at, --late-once or --late-select"},
        {{"--sims", "a", "--phonebook", "p"}, "--sims and --phonebook exclude each other"},
        {{"--pin-card", "2", "--sims", "a"}, "--pin-card needs a card of --sims"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mistake_in(c.arguments), c.mistake) << ::testing::PrintToString(c.arguments);
}

TEST(Sim_Options, options_reach_the_phone_in_the_order_given) {
    const Sim_Options options = parse_sim_options(
        {"--size", "90", "--echo-fixed", "--echo-late", "3", "--size=80", "--link", "/tmp/\xff",
         "--sims", "a,b", "--iccids", "8999000000000000027", "--pin-card", "2", "--fault-at", "85",
         "--ccid", "bare", "-h"});
    EXPECT_EQ(options.phone.locations, 80); // the last of one name wins
    // --echo-late comes after --echo-fixed on the line, and its mode and count are what the phone
    // gets.
    EXPECT_EQ(options.phone.echo_command, Echo_Command::late);
    EXPECT_EQ(options.phone.echo_command_lines, 3);
    EXPECT_EQ(options.link_path, "/tmp/\xff"); // a path's bytes as given, UTF-8 or not
    EXPECT_EQ(options.sim_paths, (std::vector<std::string>{"a", "b"}));
    // One ICCID for two cards is accepted, and the list is not filled up to the number of cards.
    EXPECT_EQ(options.iccids, (std::vector<std::string>{"8999000000000000027"}));
    EXPECT_EQ(options.pin_card, 2);
    EXPECT_EQ(options.phone.pin, "1234");
    // --fault-at alone is enough and brings the ERROR fault, while --fault without a location is
    // refused above.
    EXPECT_EQ(options.phone.fault, Location_Fault::error);
    EXPECT_EQ(options.phone.iccid_answer, Iccid_Answer::bare);
    EXPECT_EQ(options.phone.piece_pause, std::chrono::milliseconds(20));
    EXPECT_TRUE(options.help);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/simulated_phone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvane;
using namespace std::chrono_literals;
using Clock = Simulated_Phone::Clock;

namespace {

// The phone is told the time with every receive and take_due, so the tests count from the clock's
// epoch, and an hour's wait takes no real time.
const Clock::time_point t0{};

// With the echo off, an expected string holds the answer alone. Tests that are about the echo
// build their own options instead.
Phone_Options quiet() {
    Phone_Options options;
    options.echo = false;
    return options;
}

} // namespace

// One command is made late and a second arrives while it is in work. Checks one microsecond before
// a due time and at it pin down when each answer leaves.
TEST(Phone_Dialects, a_late_answer_holds_up_the_commands_behind_it) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. A case changes
        // just the options it is about and keeps the rest as the loop set them.
        void (*configure)(Phone_Options&);
        const char* late_command;
        const char* late_answer;
    };
    const Case cases[] = {
        {"read of the late location", [](Phone_Options& o) { o.late_location = 85; },
         "AT+CPBR=85\r\n", "\r\n+CPBR: 85,\"7\",129,\"\"\r\n\r\nOK\r\n"},
        {"a range over it", [](Phone_Options& o) { o.late_location = 85; }, "AT+CPBR=84,86\r\n",
         "\r\n+CPBR: 85,\"7\",129,\"\"\r\n\r\nOK\r\n"},
        {"write of the late location", [](Phone_Options& o) { o.late_location = 85; },
         "AT+CPBW=85,\"9\"\r\n", "\r\nOK\r\n"},
        {"erase of the late location", [](Phone_Options& o) { o.late_location = 85; },
         "AT+CPBW=85\r\n", "\r\nOK\r\n"},
        {"select", [](Phone_Options& o) { o.late_select = true; }, "AT+CPBS=\"SM\"\r\n",
         "\r\nOK\r\n"},
        {"a refusal comes late too", [](Phone_Options& o) { o.late_select = true; },
         "AT+CPBS=\"ME\"\r\n", "\r\nERROR\r\n"},
    };
    // A phone is built afresh for each case, so that a write or erase of location 85 in one case
    // cannot change what the next one reads.
    for (const Case& c : cases) {
        Phone_Options options = quiet();
        options.late_delay = 3s;
        c.configure(options);
        Simulated_Phone phone(options);
        // Gives the two read cases something to show. Locations 84 and 86 stay empty, which is why
        // the range 84,86 answers with a single line.
        phone.phonebook().store(85, {"7", 129, ""});
        phone.receive(c.late_command, t0);
        // A second command comes while the first is still being worked on.
        phone.receive("AT+CPBR=86\r\n", t0 + 1200ms);
        // At this moment the second command has already been in for 1.8 s, yet nothing of its
        // answer may pass the late one.
        EXPECT_EQ(phone.take_due(t0 + 3s - 1us), "") << c.what;
        EXPECT_EQ(phone.take_due(t0 + 3s), c.late_answer) << c.what;
        // The second command's turnaround starts when the late answer goes out at 3 s, not at its
        // own arrival at 1.2 s.
        EXPECT_EQ(phone.take_due(t0 + 3s + phone.turnaround() - 1us), "") << c.what;
        EXPECT_EQ(phone.take_due(t0 + 3s + phone.turnaround()), "\r\nOK\r\n") << c.what;
    }
}

TEST(Phone_Dialects, only_the_late_location_is_late_and_echo_waits_its_turn) {
    // Uses the default options instead of quiet(), because this test needs the echo on.
    Phone_Options options;
    options.late_location = 85;
    options.late_delay = 2s;
    Simulated_Phone phone(options);
    phone.receive("AT+CPBR=84\r\n", t0);
    // Location 84 is next to the late one and still answers after the ordinary turnaround, with
    // echo and answer ready together.
    EXPECT_EQ(phone.take_due(t0 + phone.turnaround()), "AT+CPBR=84\r\n\r\nOK\r\n");
    // Received at 10 ms with a delay of 2 s, this write has its answer due at 2.01 s. The check at
    // exactly 2 s therefore finds its echo and nothing more.
    phone.receive("AT+CPBW=85,\"1\"\r\n", t0 + 10ms);
    phone.receive("AT\r\n", t0 + 20ms);
    // The late command is echoed as it comes in; the next one only once the phone turns to it.
    EXPECT_EQ(phone.take_due(t0 + 2s), "AT+CPBW=85,\"1\"\r\n");
    // The output keeps the order of the commands: the late OK, then the echo of AT, then its own
    // OK. Had AT been echoed on arrival, its echo would have come out with the check before.
    EXPECT_EQ(phone.take_due(t0 + 1h), "\r\nOK\r\nAT\r\n\r\nOK\r\n");
    // A late write is still carried out: the delay holds back the answer and does not lose the
    // entry.
    EXPECT_EQ(phone.phonebook().find(85)->number, "1");
}

// The first command touching location 85 takes 3 s and holds up two others. Two hours later
// another command over the same location must be answered after the plain turnaround.
TEST(Phone_Dialects, a_location_late_once_holds_up_the_commands_behind_it_the_first_time_only) {
    struct Case {
        const char* what;
        const char* first; // the first command over location 85
        const char* first_answer;
        const char* again; // a later one
        const char* again_answer;
    };
    // The answer for location 85 as stored below. It also serves the range 84,86, whose other two
    // locations are empty.
    const char* const entry_85 = "\r\n+CPBR: 85,\"7\",129,\"\"\r\n\r\nOK\r\n";
    // What uses up the one late answer is the first command over the location, whatever its kind
    // or outcome: a range that merely includes 85 counts, and so does a write refused for its
    // number.
    const Case cases[] = {
        {"read, then read again", "AT+CPBR=85\r\n", entry_85, "AT+CPBR=85\r\n", entry_85},
        {"a range over it, then a write", "AT+CPBR=84,86\r\n", entry_85, "AT+CPBW=85,\"9\"\r\n",
         "\r\nOK\r\n"},
        {"write, then a read", "AT+CPBW=85,\"9\"\r\n", "\r\nOK\r\n", "AT+CPBR=85\r\n",
         "\r\n+CPBR: 85,\"9\",129,\"\"\r\n\r\nOK\r\n"},
        {"a refused write, then an erase", "AT+CPBW=85,\"1 2\"\r\n", "\r\nERROR\r\n",
         "AT+CPBW=85\r\n", "\r\nOK\r\n"},
    };
    for (const Case& c : cases) {
        Phone_Options options = quiet();
        options.late_once_location = 85;
        options.late_delay = 3s;
        Simulated_Phone phone(options);
        // Location 81 answers the read that waits behind the late command. Together with 85 it
        // makes the two used locations that AT+CPBS? reports, and no first command changes that
        // count: a write to 85 replaces the entry, and a refused one leaves it.
        phone.phonebook().store(81, {"112", 129, ""});
        phone.phonebook().store(85, {"7", 129, ""});
        phone.receive(c.first, t0);
        // Two more come while the first is being worked on.
        phone.receive("AT+CPBR=81\r\n", t0 + 10ms);
        phone.receive("AT+CPBS?\r\n", t0 + 20ms);
        // Neither waiting command may slip out early, though both came within the first 20 ms.
        EXPECT_EQ(phone.take_due(t0 + 3s - 1us), "") << c.what;
        EXPECT_EQ(phone.take_due(t0 + 3s), c.first_answer) << c.what;
        // Reading an hour on collects both waiting answers at once, in the order in which the
        // commands came.
        EXPECT_EQ(phone.take_due(t0 + 1h), "\r\n+CPBR: 81,\"112\",129,\"\"\r\n\r\nOK\r\n"
                                           "\r\n+CPBS: \"SM\",2,250\r\n\r\nOK\r\n")
            << c.what;
        // By now all earlier answers have been taken, so the time measured next belongs to the
        // repeated command alone.
        const Clock::time_point later = t0 + 2h;
        phone.receive(c.again, later);
        // Were the location late again, nothing would be due here, since the answer would take the
        // full 3 s.
        EXPECT_EQ(phone.take_due(later + phone.turnaround()), c.again_answer) << c.what;
    }
}

// Measures the wait of single commands to find what uses up the one late answer and what brings it
// back.
TEST(Phone_Dialects, a_location_late_once_waits_for_its_own_command_and_again_after_power_on) {
    Phone_Options options = quiet();
    options.late_once_location = 85;
    options.late_delay = 2s;
    Simulated_Phone phone(options);
    Clock::time_point now = t0;
    // From the command's CR to the first byte of its answer.
    const auto wait_for = [&](std::string_view command) {
        // An hour between commands keeps them from queueing, so a wait never includes the one
        // before.
        now += 1h;
        phone.receive(command, now);
        // The due time has to be read before take_due empties the queue. With nothing due, the
        // wait comes out as zero.
        const Clock::time_point due = phone.next_due().value_or(now);
        // Clears the answer, so that next_due speaks of the next command when the lambda runs
        // again.
        phone.take_due(now + 1h);
        return due - now;
    };
    const auto at_once = phone.turnaround();
    // A read of 84 and a write of 86 do not use up the late answer meant for 85: the first read of
    // 85 after them still takes 2 s.
    EXPECT_EQ(wait_for("AT+CPBR=84\r\n"), at_once);
    EXPECT_EQ(wait_for("AT+CPBW=86,\"1\"\r\n"), at_once);
    EXPECT_EQ(wait_for("AT+CPBR=85\r\n"), 2s);
    EXPECT_EQ(wait_for("AT+CPBR=85\r\n"), at_once);
    // ATZ resets the phone's settings but does not make the location late again, as the erase
    // after it shows.
    EXPECT_EQ(wait_for("ATZ\r\n"), at_once);
    EXPECT_EQ(wait_for("AT+CPBW=85\r\n"), at_once) << "ATZ leaves the SIM as it is";
    // Setting the options stands for switching the phone off and on, and that makes the location
    // late once more.
    phone.set_options(options);
    EXPECT_EQ(wait_for("AT+CPBW=85\r\n"), 2s) << "after power-on";
}

namespace {

// One command and the whole answer it gets.
struct Step {
    // Carries its own line end, because the cases differ in it: some send a bare CR and some CR
    // LF.
    const char* input;
    const char* answer;
};

// One phone and the conversation held with it. The steps share the phone's state, so their order
// matters: a setting, a PIN or an entry from one step holds for those after it.
struct Dialect_Case {
    const char* what;
    void (*configure)(Phone_Options&);
    std::vector<Step> steps;
};

// Applies the case's options on top of quiet(), then plays the steps on a single phone and
// compares each answer in full.
void run_conversation(const Dialect_Case& c) {
    Phone_Options options = quiet();
    c.configure(options);
    Simulated_Phone phone(options);
    // The cases count on this entry: it is what a read of 81 returns, and it is part of the used
    // count in AT+CPBS?.
    phone.phonebook().store(81, {"112", 129, "N1"});
    Clock::time_point now = t0;
    for (const Step& step : c.steps) {
        phone.receive(step.input, now);
        // The hour between sending and reading lets the whole answer come due, so a step never
        // picks up the rest of an earlier one.
        now += 1h;
        EXPECT_EQ(phone.take_due(now), step.answer) << c.what << ": " << step.input;
    }
}

} // namespace

// The same refusals are asked for with bare ERROR and with numbers, to show which number each
// reason gets.
TEST(Phone_Dialects, extended_errors_name_every_refusal) {
    // Two refusals show an order of checks and a limit. The number ending in X has 41 characters
    // and gets 26 for its length, not the 27 that "12A" gets for its letter. The name has 21
    // characters where 18 fit. In the second case AT+CMEE=0;Z ends with numbered errors, since Z
    // brings back the mode the phone started with.
    const Dialect_Case cases[] = {
        {"switched on and off by AT+CMEE",
         [](Phone_Options&) {},
         {{"AT+CPBR=251\r", "\r\nERROR\r\n"},
          {"AT+CMEE?\r", "\r\n+CMEE: 0\r\n\r\nOK\r\n"},
          {"AT+CMEE=1\r", "\r\nOK\r\n"},
          {"AT+CMEE?\r", "\r\n+CMEE: 1\r\n\r\nOK\r\n"},
          {"AT+CPBR=251\r", "\r\n+CME ERROR: 21\r\n"},
          {"AT+CMEE=0\r", "\r\nOK\r\n"},
          {"AT+CPBR=251\r", "\r\nERROR\r\n"}}},
        {"on from the start, and again after ATZ",
         [](Phone_Options& o) { o.error_mode = 1; },
         {{"AT+CMEE?\r", "\r\n+CMEE: 1\r\n\r\nOK\r\n"},
          {"AT+CMEE=0;Z\r", "\r\nOK\r\n"},
          {"AT+CPBR=0\r", "\r\n+CME ERROR: 21\r\n"},
          {"AT+CPBW=82,\"1234567890123456789012345678901234567890X\"\r", "\r\n+CME ERROR: 26\r\n"},
          {"AT+CPBW=82,\"1\",129,\"a name longer than 18\"\r", "\r\n+CME ERROR: 24\r\n"},
          {"AT+CPBW=82,\"12A\"\r", "\r\n+CME ERROR: 27\r\n"},
          {"AT+CPBS=\"ME\"\r", "\r\n+CME ERROR: 3\r\n"},
          {"AT+XYZ\r", "\r\n+CME ERROR: 100\r\n"},
          {"ATV0\r", "\r\n+CME ERROR: 100\r\n"},
          {"AT+CPBR=81,\r", "\r\n+CME ERROR: 100\r\n"}}},
        {"an empty location answered ERROR says not found",
         [](Phone_Options& o) {
             // Both settings are needed: one makes an empty location a refusal instead of a plain
             // OK, the other gives that refusal its number 22.
             o.error_mode = 1, o.empty_location = Empty_Location_Answer::error;
         },
         {{"AT+CPBR=83\r", "\r\n+CME ERROR: 22\r\n"}}},
        {"a phone without a SIM",
         [](Phone_Options& o) { o.error_mode = 2, o.select_error = true; },
         {{"AT+CPBS=\"SM\"\r", "\r\n+CME ERROR: SIM not inserted\r\n"}}},
    };
    for (const Dialect_Case& c : cases)
        run_conversation(c);
}

TEST(Phone_Dialects, extended_errors_also_refuse_an_overlong_line) {
    Phone_Options options = quiet();
    options.error_mode = 1;
    Simulated_Phone phone(options);
    // Two characters more than the line holds, whatever line_capacity is, so the test follows a
    // change of that constant.
    phone.receive("AT" + std::string(Simulated_Phone::line_capacity, 'Z') + "\r", t0);
    EXPECT_EQ(phone.take_due(t0 + 1h), "\r\n+CME ERROR: 100\r\n");
}

// Covers what a locked SIM refuses, what it still answers, and how the PIN opens it for the rest
// of the conversation.
TEST(Phone_Dialects, a_sim_locked_by_a_pin_keeps_its_phonebook_until_the_pin_is_given) {
    // The first case sends ATZ after the PIN and can still read 81, so a reset does not lock the
    // card again. In the second, the right PIN sent twice gets error 3 the second time, as no PIN
    // is being asked for any more. In the third, even the test form AT+CPBR=? is refused, while
    // four commands joined on one line are answered with one closing OK.
    const Dialect_Case cases[] = {
        {"bare errors",
         [](Phone_Options& o) { o.pin = "1234"; },
         {{"AT+CPIN?\r", "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n"},
          {"AT+CPBS=\"SM\"\r", "\r\nERROR\r\n"},
          {"AT+CPBR=81\r", "\r\nERROR\r\n"},
          {"AT+CPIN=\"4321\"\r", "\r\nERROR\r\n"},
          {"AT+CPIN=\"1234\"\r", "\r\nOK\r\n"},
          {"AT+CPIN?\r", "\r\n+CPIN: READY\r\n\r\nOK\r\n"},
          {"ATZ\r", "\r\nOK\r\n"},
          {"AT+CPBR=81\r", "\r\n+CPBR: 81,\"112\",129,\"N1\"\r\n\r\nOK\r\n"}}},
        {"extended errors",
         [](Phone_Options& o) { o.pin = "1234", o.error_mode = 1; },
         {{"AT+CPBS=\"SM\"\r", "\r\n+CME ERROR: 11\r\n"},
          {"AT+CPBW=81\r", "\r\n+CME ERROR: 11\r\n"},
          {"AT+CPIN=\"4321\"\r", "\r\n+CME ERROR: 16\r\n"},
          {"AT+CPIN=\"1234\"\r", "\r\nOK\r\n"},
          {"AT+CPIN=\"1234\"\r", "\r\n+CME ERROR: 3\r\n"},
          {"AT+CPBS=\"SM\"\r", "\r\nOK\r\n"}}},
        {"the identification and settings stay open, everything that reads the SIM waits",
         [](Phone_Options& o) { o.pin = "1234", o.error_mode = 1; },
         {{"AT+CIMI\r", "\r\n+CME ERROR: 11\r\n"},
          {"AT+CPBR=?\r", "\r\n+CME ERROR: 11\r\n"},
          {"AT+CGMI;+CSQ;+CMEE?;+CSCS?\r",
           "\r\nCorvane\r\n\r\n+CSQ: 20,99\r\n\r\n+CMEE: 1\r\n\r\n+CSCS: \"IRA\"\r\n\r\nOK\r\n"},
          {"AT+CPIN=\"1234\"\r", "\r\nOK\r\n"},
          {"AT+CIMI\r", "\r\n001010000000001\r\n\r\nOK\r\n"}}},
        {"no PIN asked for",
         [](Phone_Options&) {},
         {{"AT+CPIN?\r", "\r\n+CPIN: READY\r\n\r\nOK\r\n"},
          {"AT+CPIN=\"1234\"\r", "\r\nERROR\r\n"}}},
    };
    for (const Dialect_Case& c : cases)
        run_conversation(c);
}

// The counterpart to ATZ, which leaves the card open: setting the options again counts as a power
// cycle, and the PIN is due anew.
TEST(Phone_Dialects, switching_the_phone_off_and_on_asks_for_the_pin_again) {
    Phone_Options options = quiet();
    options.pin = "0000";
    Simulated_Phone phone(options);
    phone.receive("AT+CPIN=\"0000\"\r", t0);
    EXPECT_EQ(phone.take_due(t0 + 1s), "\r\nOK\r\n");
    // The same options with the same PIN are passed, so what locks the card is the call itself and
    // not a changed value.
    phone.set_options(options);
    phone.receive("AT+CPIN?\r", t0 + 2s);
    EXPECT_EQ(phone.take_due(t0 + 3s), "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
}

TEST(Phone_Dialects, phonebook_lines_can_come_after_the_ok) {
    Phone_Options options = quiet();
    // Sets how long after the OK the phonebook lines follow.
    options.entries_after_ok = 40ms;
    Simulated_Phone phone(options);
    phone.phonebook().store(81, {"112", 129, "N1"});
    phone.receive("AT+CPBR=81\r", t0);
    // The 40 ms count from the moment the OK is due, not from the arrival of the command.
    const auto ok_due = t0 + phone.turnaround();
    EXPECT_EQ(phone.take_due(ok_due), "\r\nOK\r\n");
    EXPECT_EQ(phone.take_due(ok_due + 40ms - 1us), "");
    // A command sent before the tail has gone out is answered behind it.
    phone.receive("AT+CPBR=82\r", ok_due + 10ms);
    // The tail is the entry line alone, with no second OK. The read of 82, sent 10 ms after the
    // first OK, has to wait behind it.
    EXPECT_EQ(phone.take_due(ok_due + 40ms), "\r\n+CPBR: 81,\"112\",129,\"N1\"\r\n");
    // Location 82 is empty, so its answer is a bare OK with no tail to follow.
    EXPECT_EQ(phone.take_due(t0 + 1h), "\r\nOK\r\n");
    // Answers without phonebook lines are as they were.
    phone.receive("AT+CPBR=?;+CGMI\r", t0 + 2h);
    // The range answer begins with +CPBR like an entry does, yet it keeps its place before the OK.
    EXPECT_EQ(phone.take_due(t0 + 3h), "\r\n+CPBR: (1-250),40,18\r\n\r\nCorvane\r\n\r\nOK\r\n");
}

// The same write of an empty number either stores an entry or clears the location, depending on
// the option.
TEST(Phone_Dialects, an_empty_number_can_delete_the_location) {
    // In the second case the used count falls to 0, because 81 held the phone's one entry. An
    // empty number with a name beside it is still stored, so it takes both being empty to delete.
    const Dialect_Case cases[] = {
        {"stored as an empty entry",
         [](Phone_Options&) {},
         {{"AT+CPBW=81,\"\"\r", "\r\nOK\r\n"},
          {"AT+CPBR=81\r", "\r\n+CPBR: 81,\"\",129,\"\"\r\n\r\nOK\r\n"}}},
        {"deleted",
         [](Phone_Options& o) { o.empty_number_deletes = true; },
         {{"AT+CPBW=81,\"\"\r", "\r\nOK\r\n"},
          {"AT+CPBR=81\r", "\r\nOK\r\n"},
          {"AT+CPBS?\r", "\r\n+CPBS: \"SM\",0,250\r\n\r\nOK\r\n"},
          {"AT+CPBW=81,\"\",129,\"kept\"\r", "\r\nOK\r\n"},
          {"AT+CPBR=81\r", "\r\n+CPBR: 81,\"\",129,\"kept\"\r\n\r\nOK\r\n"}}},
        {"deleted, and the empty location read as not found",
         [](Phone_Options& o) {
             // No error mode is set here, yet the read answers with +CME ERROR: 22. This kind of
             // empty-location answer does not depend on AT+CMEE.
             o.empty_number_deletes = true;
             o.empty_location = Empty_Location_Answer::cme_not_found;
         },
         {{"AT+CPBW=81,\"\"\r", "\r\nOK\r\n"}, {"AT+CPBR=81\r", "\r\n+CME ERROR: 22\r\n"}}},
    };
    for (const Dialect_Case& c : cases)
        run_conversation(c);
}

// Moves the end of the phonebook and tests the last location that exists, the first that does not,
// and a phonebook with no room left.
TEST(Phone_Dialects, a_smaller_sim_refuses_locations_past_its_end) {
    // With 90 locations, 90 works and 91 is refused. The range 81,96 is refused as a whole
    // although 81 holds an entry, and "91,junk" gets 21, so the location is judged before the rest
    // of the line. In the full case the entry at 81 lies past the end of 2 and takes no room: two
    // writes without a location fit and the third is refused.
    const Dialect_Case cases[] = {
        {"extended errors",
         [](Phone_Options& o) { o.locations = 90, o.error_mode = 1; },
         {{"AT+CPBR=90\r", "\r\nOK\r\n"},
          {"AT+CPBW=90,\"1\"\r", "\r\nOK\r\n"},
          {"AT+CPBR=91\r", "\r\n+CME ERROR: 21\r\n"},
          {"AT+CPBR=81,96\r", "\r\n+CME ERROR: 21\r\n"},
          {"AT+CPBW=91,\"1\"\r", "\r\n+CME ERROR: 21\r\n"},
          {"AT+CPBW=91\r", "\r\n+CME ERROR: 21\r\n"},
          {"AT+CPBW=91,junk\r", "\r\n+CME ERROR: 21\r\n"},
          {"AT+CPBS?\r", "\r\n+CPBS: \"SM\",2,90\r\n\r\nOK\r\n"},
          {"AT+CPBR=?\r", "\r\n+CPBR: (1-90),40,18\r\n\r\nOK\r\n"}}},
        {"bare errors",
         [](Phone_Options& o) { o.locations = 90; },
         {{"AT+CPBR=91\r", "\r\nERROR\r\n"}}},
        {"full",
         [](Phone_Options& o) { o.locations = 2, o.error_mode = 1; },
         {{"AT+CPBW=,\"1\"\r", "\r\nOK\r\n"},
          {"AT+CPBW=,\"2\"\r", "\r\nOK\r\n"},
          {"AT+CPBW=,\"3\"\r", "\r\n+CME ERROR: 20\r\n"}}},
    };
    for (const Dialect_Case& c : cases)
        run_conversation(c);
}

TEST(Phone_Dialects, a_phone_can_refuse_a_bare_at) {
    // "A T " with its blanks counts as a bare AT and is refused, while ATE0 and the phonebook
    // commands work as usual.
    const Dialect_Case cases[] = {
        {"bare errors",
         [](Phone_Options& o) { o.refuse_bare_at = true; },
         {{"AT\r\n", "\r\nERROR\r\n"},
          {"A T \r", "\r\nERROR\r\n"},
          {"ATE0\r", "\r\nOK\r\n"},
          {"AT+CPBR=81\r\n", "\r\n+CPBR: 81,\"112\",129,\"N1\"\r\n\r\nOK\r\n"}}},
        {"extended errors",
         [](Phone_Options& o) { o.refuse_bare_at = true, o.error_mode = 1; },
         {{"AT\r", "\r\n+CME ERROR: 100\r\n"}}},
    };
    for (const Dialect_Case& c : cases)
        run_conversation(c);
}

TEST(Phone_Dialects, the_sim_card_tells_its_iccid_in_the_form_the_modem_uses) {
    // AT+CRSM returns the ICCID as the card stores it, two digits to a byte and swapped: 89 99
    // becomes 98 99, 02 becomes 20, and the odd nineteenth digit 7 is filled up with F to F7.
    // Another file number is refused.
    const Dialect_Case cases[] = {
        {"+CCID",
         [](Phone_Options& o) { o.iccid = "8999000000000000027"; },
         {{"AT+CCID\r", "\r\n+CCID: 8999000000000000027\r\n\r\nOK\r\n"},
          {"AT+CRSM=176,12258,0,0,10\r", "\r\n+CRSM: 144,0,\"989900000000000020F7\"\r\n\r\nOK\r\n"},
          {"AT+CRSM=176,28474,0,0,28\r", "\r\nERROR\r\n"}}},
        {"+ICCID",
         [](Phone_Options& o) { o.iccid_answer = Iccid_Answer::iccid; },
         {{"AT+CCID\r", "\r\n+ICCID: 89990000000000000011\r\n\r\nOK\r\n"}}},
        {"the digits alone",
         [](Phone_Options& o) { o.iccid_answer = Iccid_Answer::bare; },
         {{"AT+CCID\r", "\r\n89990000000000000011\r\n\r\nOK\r\n"}}},
        {"refused, and restricted SIM access too",
         [](Phone_Options& o) {
             // Both ways to the ICCID are closed, the command of its own and the reading of the
             // card's file, so a caller is left with no ICCID at all.
             o.iccid_answer = Iccid_Answer::refused;
             o.sim_file_access = false;
             o.error_mode = 1;
         },
         {{"AT+CCID\r", "\r\n+CME ERROR: 100\r\n"},
          {"AT+CRSM=176,12258,0,0,10\r", "\r\n+CME ERROR: 100\r\n"}}},
        {"a locked card still tells its ICCID",
         [](Phone_Options& o) { o.pin = "1234"; },
         {{"AT+CCID\r", "\r\n+CCID: 89990000000000000011\r\n\r\nOK\r\n"}}},
        {"no card in the slot",
         [](Phone_Options& o) {
             // An empty slot gives 10 even for AT+CCID, which a locked card does answer. AT+CGMI
             // works because it asks the phone and not the card.
             o.sim_inserted = false;
             o.error_mode = 1;
         },
         {{"AT+CPIN?\r", "\r\n+CME ERROR: 10\r\n"},
          {"AT+CCID\r", "\r\n+CME ERROR: 10\r\n"},
          {"AT+CPBS=\"SM\"\r", "\r\n+CME ERROR: 10\r\n"},
          {"AT+CGMI\r", "\r\nCorvane\r\n\r\nOK\r\n"}}},
    };
    for (const Dialect_Case& c : cases)
        run_conversation(c);
}

// Follows the tries and the lock of a card through wrong PINs, the PUK and AT+CLCK, and reads the
// card's own number.
TEST(Phone_Dialects, a_card_counts_its_pin_tries_asks_for_its_puk_and_keeps_its_lock) {
    // Three wrong PINs take the tries from 3 to 0. From then on even the right PIN is refused with
    // 12 until the PUK comes with a new PIN, which opens the card and restores the 3 tries. In the
    // second case the card starts with 1 try, and the right PIN brings it back to 3. For AT+CNUM
    // the number type follows from the number: 145 with a leading +.
    const Dialect_Case cases[] = {
        {"three wrong PINs, then the PUK sets a new one",
         [](Phone_Options& o) { o.pin = "1234", o.error_mode = 1; },
         {{"AT+CPINR\r", "\r\n+CPINR: SIM PIN,3,3\r\n\r\n+CPINR: SIM PUK,10,10\r\n\r\nOK\r\n"},
          {"AT+CPIN=\"1111\"\r", "\r\n+CME ERROR: 16\r\n"},
          {"AT+CPINR=\"SIM PIN\"\r", "\r\n+CPINR: SIM PIN,2,3\r\n\r\nOK\r\n"},
          {"AT+CPIN=\"2222\"\r", "\r\n+CME ERROR: 16\r\n"},
          {"AT+CPIN=\"3333\"\r", "\r\n+CME ERROR: 16\r\n"},
          {"AT+CPIN?\r", "\r\n+CPIN: SIM PUK\r\n\r\nOK\r\n"},
          {"AT+CPBS=\"SM\"\r", "\r\n+CME ERROR: 12\r\n"},
          {"AT+CPIN=\"1234\"\r", "\r\n+CME ERROR: 12\r\n"},
          {"AT+CPIN=\"12345678\",\"4321\"\r", "\r\nOK\r\n"},
          {"AT+CPINR=\"SIM PIN\"\r", "\r\n+CPINR: SIM PIN,3,3\r\n\r\nOK\r\n"},
          {"AT+CPBS=\"SM\"\r", "\r\nOK\r\n"}}},
        {"the right PIN gives the tries back",
         [](Phone_Options& o) { o.pin = "1234", o.pin_tries = 1, o.error_mode = 1; },
         {{"AT+CPIN=\"1234\"\r", "\r\nOK\r\n"},
          {"AT+CPINR=\"SIM PIN\"\r", "\r\n+CPINR: SIM PIN,3,3\r\n\r\nOK\r\n"}}},
        {"the PIN lock switched off holds after a power cycle",
         [](Phone_Options& o) { o.pin = "1234", o.error_mode = 1; },
         {{"AT+CLCK=\"SC\",2\r", "\r\n+CLCK: 1\r\n\r\nOK\r\n"},
          {"AT+CLCK=\"SC\",0,\"9999\"\r", "\r\n+CME ERROR: 16\r\n"},
          {"AT+CLCK=\"SC\",0,\"1234\"\r", "\r\nOK\r\n"},
          {"AT+CLCK=\"SC\",2\r", "\r\n+CLCK: 0\r\n\r\nOK\r\n"},
          {"AT+CLCK=\"PN\",2\r", "\r\n+CME ERROR: 4\r\n"}}},
        {"the card's own number, and none",
         [](Phone_Options& o) { o.own_number = "+34600111222"; },
         {{"AT+CNUM\r", "\r\n+CNUM: \"\",\"+34600111222\",145\r\n\r\nOK\r\n"}}},
        {"a card that stores no number of its own",
         [](Phone_Options&) {},
         {{"AT+CNUM\r", "\r\nOK\r\n"}}},
    };
    for (const Dialect_Case& c : cases)
        run_conversation(c);
}

// Goes through a tray of two cards and checks that entries, PIN tries and own number belong to the
// card and not to the phone.
TEST(Phone_Dialects, a_tray_of_cards_one_in_the_slot_at_a_time) {
    Simulated_Phone phone(quiet());
    std::vector<Sim_Card> cards(2);
    cards[0].iccid = made_up_iccid(0);
    cards[1].iccid = made_up_iccid(1);
    cards[1].pin = "1234";
    cards[0].own_number = "600111222";
    // Loading the tray also puts the first card into the slot, as the write to 81 below relies on.
    phone.load_tray(cards);
    Clock::time_point now = t0;
    const auto answer = [&](std::string_view command) {
        phone.receive(command, now);
        now += 1h;
        return phone.take_due(now);
    };
    // Stored on the first card. The second must not show it later, and the tray must still hold it
    // at the end.
    EXPECT_EQ(answer("AT+CPBW=81,\"611\"\r"), "\r\nOK\r\n");
    EXPECT_EQ(answer("AT+CNUM\r"), "\r\n+CNUM: \"\",\"600111222\",129\r\n\r\nOK\r\n");
    phone.take_sim_out();
    EXPECT_EQ(phone.card_in_slot(), std::nullopt);
    EXPECT_EQ(answer("AT+CPIN?\r"), "\r\nERROR\r\n");
    EXPECT_TRUE(phone.put_next_sim_in());
    // Cards are numbered from 0, so this is the second one, and its PIN is asked for as soon as it
    // is in.
    EXPECT_EQ(phone.card_in_slot(), 1u);
    EXPECT_EQ(answer("AT+CPIN?\r"), "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
    EXPECT_EQ(answer("AT+CCID\r"), "\r\n+CCID: " + made_up_iccid(1) + "\r\n\r\nOK\r\n");
    EXPECT_EQ(answer("AT+CNUM\r"), "\r\nERROR\r\n")
        << "a card that asks for its PIN gives no number";
    EXPECT_EQ(answer("AT+CPIN=\"0000\"\r"), "\r\nERROR\r\n");
    // The tray shows the spent try while the card is still in the slot, without waiting for it to
    // be taken out.
    EXPECT_EQ(phone.tray()[1].pin_tries, 2) << "a wrong PIN costs the card a try";
    EXPECT_EQ(answer("AT+CPIN=\"1234\"\r"), "\r\nOK\r\n");
    EXPECT_EQ(answer("AT+CNUM\r"), "\r\nOK\r\n") << "the second card stores no number";
    EXPECT_EQ(answer("AT+CPBR=81\r"), "\r\nOK\r\n") << "the first card's entry stays on it";
    // Asking for a card past the last one reports failure and also leaves the slot empty: the
    // second card is out afterwards.
    EXPECT_FALSE(phone.put_next_sim_in()) << "the tray is used up";
    EXPECT_EQ(phone.card_in_slot(), std::nullopt);
    const auto tray = phone.tray();
    // Stops the test here if the size is wrong, as the checks below index into the tray.
    ASSERT_EQ(tray.size(), 2u);
    EXPECT_EQ(tray[0].phonebook.find(81)->number, "611");
    EXPECT_EQ(tray[0].own_number, "600111222");
    EXPECT_EQ(tray[1].pin_tries, 3) << "the right PIN gives the tries back";
    // Nothing was written while the second card was in, so an entry here would have come over from
    // the first.
    EXPECT_EQ(tray[1].phonebook.used(), 0u);
}

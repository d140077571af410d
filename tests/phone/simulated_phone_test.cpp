// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/simulated_phone.h"

#include <gtest/gtest.h>

#include <string>

using namespace corvane;
using namespace std::chrono_literals;
using Clock = Simulated_Phone::Clock;

namespace {

// Drives a Simulated_Phone through its byte interface with invented time: receive hands it bytes
// and the moment they start, take_due fetches what is due by a given moment, and no test waits on
// a real clock. talk joins the two for tests that care about the text alone, while the last two
// set the baud rate and check single instants. quiet turns echo off so that expected strings hold
// answers and nothing else. A phone keeps its echo setting and phone book from one talk to the
// next, so the order of calls within a test matters.
const Clock::time_point t0{};

// Everything the phone sends for `input`, however long the wire takes.
std::string talk(Simulated_Phone& phone, std::string_view input) {
    // Each call passes t0 again, even to a phone that has already talked, so tests built on this
    // compare text and must not rely on timing.
    phone.receive(input, t0);
    return phone.take_due(t0 + 1h);
}

Phone_Options quiet() {
    Phone_Options options;
    options.echo = false;
    return options;
}

// Expected strings depend on this set: its two entries are the 2 in the answer to AT+CPBS?, and
// location 83 stays empty for the reads of an empty location.
void add_entries(Simulated_Phone& phone) {
    phone.phonebook().store(81, {"112", 129, "N1"});
    phone.phonebook().store(82, {"+4930123", 145, ""});
}

} // namespace

TEST(Simulated_Phone, answers_commands_as_a_phone_does) {
    struct Case {
        const char* input;
        const char* answer;
    };
    // Each answer line has its own CR LF before and after it, and commands joined by semicolons
    // run from left to right under one final result. So AT+CMEE=1 already changes how the
    // out-of-range read behind it on the same line fails: +CME ERROR: 21 instead of a plain ERROR.
    // The read of 80 to 83 lists the used locations and passes over the empty ones. A line that
    // does not begin with AT gets no answer at all. In the last row the backspace takes the X
    // away, which leaves ATZ.
    const Case cases[] = {
        {"AT\r", "\r\nOK\r\n"},
        {"at\r\n", "\r\nOK\r\n"},
        {"AT+CPBS=\"SM\"\r\n", "\r\nOK\r\n"},
        {"AT+CPBS=\"ME\"\r\n", "\r\nERROR\r\n"},
        {"AT+CPBS?\r", "\r\n+CPBS: \"SM\",2,250\r\n\r\nOK\r\n"},
        {"AT+CPBR=81\r\n", "\r\n+CPBR: 81,\"112\",129,\"N1\"\r\n\r\nOK\r\n"},
        {"AT+CPBR=82\r\n", "\r\n+CPBR: 82,\"+4930123\",145,\"\"\r\n\r\nOK\r\n"},
        {"AT+CPBR=80,83\r",
         "\r\n+CPBR: 81,\"112\",129,\"N1\"\r\n\r\n+CPBR: 82,\"+4930123\",145,\"\"\r\n\r\nOK\r\n"},
        {"AT+CPBR=83\r\n", "\r\nOK\r\n"},
        {"AT+CPBR=251\r\n", "\r\nERROR\r\n"},
        {"AT+CPBR=0\r\n", "\r\nERROR\r\n"},
        {"AT+CPBR=\r\n", "\r\nERROR\r\n"},
        {"AT+CPBR=?\r", "\r\n+CPBR: (1-250),40,18\r\n\r\nOK\r\n"},
        {"AT+CPBW=81,\"12 3\"\r\n", "\r\nERROR\r\n"},
        {"AT+CPBW=81,\"123\r\n", "\r\nERROR\r\n"},
        {"AT+CMEE=1;+CPBR=251\r", "\r\n+CME ERROR: 21\r\n"},
        {"AT+CMEE=2;+CPBR=251\r", "\r\n+CME ERROR: invalid index\r\n"},
        {"AT+CGMI;+CGSN\r", "\r\nCorvane\r\n\r\n000000000000000\r\n\r\nOK\r\n"},
        {"at+gmi;+cgmm;+gmm;+cgmr;+gmr;+gsn;+cimi\r",
         "\r\nCorvane\r\n"
         "\r\nSimulated GSM phone\r\n\r\nSimulated GSM phone\r\n"
         "\r\n1.0\r\n\r\n1.0\r\n"
         "\r\n000000000000000\r\n\r\n001010000000001\r\n\r\nOK\r\n"},
        {"ATI\r", "\r\nCorvane Simulated GSM phone 1.0\r\n\r\nOK\r\n"},
        {"AT+CGMM=?\r", "\r\nOK\r\n"},
        {"AT+CGMM?\r", "\r\nERROR\r\n"},
        {"AT+CSQ;+CREG?;+COPS?\r",
         "\r\n+CSQ: 20,99\r\n\r\n+CREG: 0,1\r\n\r\n+COPS: 0\r\n\r\nOK\r\n"},
        {"AT+CSQ?\r", "\r\nERROR\r\n"},
        {"AT+CREG\r", "\r\nERROR\r\n"},
        {"AT+\r", "\r\nERROR\r\n"},
        {"AT+CFUN=1\r", "\r\nOK\r\n"},
        {"AT+CSCS=\"GSM\"\r", "\r\nOK\r\n"},
        {"AT+CSCS=\"UCS2\"\r", "\r\nERROR\r\n"},
        {"ATZ E0 V1 &C1 &D2\r", "\r\nOK\r\n"},
        {"AT+CPIN?\r", "\r\n+CPIN: READY\r\n\r\nOK\r\n"},
        {"AT+XYZ\r", "\r\nERROR\r\n"},
        {"ATV0\r", "\r\nERROR\r\n"},
        {"hello\r", ""},
        {"\r\n", ""},
        {"ATX\bZ\r", "\r\nOK\r\n"},
    };
    for (const Case& c : cases) {
        // A new phone for each case keeps a setting such as AT+CMEE=2 from changing the errors of
        // the cases after it.
        Simulated_Phone phone(quiet());
        add_entries(phone);
        EXPECT_EQ(talk(phone, c.input), c.answer) << c.input;
    }
}

TEST(Simulated_Phone, writes_and_deletes_locations) {
    Simulated_Phone phone(quiet());
    EXPECT_EQ(talk(phone, "AT+CPBW=89,\"00010000\"\r\n"), "\r\nOK\r\n");
    EXPECT_EQ(talk(phone, "AT+CPBW=90,\"+3312\",145,\"Zone\"\r\n"), "\r\nOK\r\n");
    EXPECT_EQ(talk(phone, "AT+CPBW=91,\"\"\r\n"), "\r\nOK\r\n");
    // With the location left out, the entry lands in location 1, the lowest free one while 89 to
    // 91 are taken.
    EXPECT_EQ(talk(phone, "AT+CPBW=,\"555\"\r\n"), "\r\nOK\r\n");
    EXPECT_EQ(phone.phonebook().find(89)->number, "00010000");
    EXPECT_EQ(phone.phonebook().find(89)->type, 129);
    EXPECT_EQ(*phone.phonebook().find(90), (Phonebook_Entry{"+3312", 145, "Zone"}));
    // An empty number is still a stored entry: reading 91 gives a line with type 129, where an
    // unused location gives OK alone.
    EXPECT_EQ(talk(phone, "AT+CPBR=91\r"), "\r\n+CPBR: 91,\"\",129,\"\"\r\n\r\nOK\r\n");
    EXPECT_EQ(phone.phonebook().find(1)->number, "555");
    // Only a location with nothing after it deletes.
    EXPECT_EQ(talk(phone, "AT+CPBW=90x\r\n"), "\r\nERROR\r\n");
    EXPECT_EQ(talk(phone, "AT+CPBW=90,\r\n"), "\r\nERROR\r\n");
    EXPECT_EQ(talk(phone, "AT+CPBW=,\r\n"), "\r\nERROR\r\n");
    // The three refused commands must have left the entry at 90 alone; a lenient parser could have
    // taken the first two for a deletion.
    EXPECT_NE(phone.phonebook().find(90), nullptr);

    EXPECT_EQ(talk(phone, "AT+CPBW=89\r\n"), "\r\nOK\r\n");
    EXPECT_EQ(phone.phonebook().find(89), nullptr);
    EXPECT_EQ(talk(phone, "AT+CPBW=89\r\n"), "\r\nOK\r\n") << "deleting an empty location";

    // The phone states 40 as its longest number in the answer to AT+CPBR=?, so 41 digits is the
    // first length it must refuse.
    const std::string too_long(41, '1');
    EXPECT_EQ(talk(phone, "AT+CPBW=92,\"" + too_long + "\"\r"), "\r\nERROR\r\n");
    EXPECT_EQ(phone.phonebook().find(92), nullptr);
}

TEST(Simulated_Phone, echoes_what_it_receives_until_told_not_to) {
    Simulated_Phone phone(Phone_Options{});
    // The LF sent after the CR is echoed ahead of the answer, so the echo reads "AT", CR, LF
    // before the answer's own CR LF begins.
    EXPECT_EQ(talk(phone, "AT\r\n"), "AT\r\n\r\nOK\r\n");
    // The LF after the CR comes in when echo is already off.
    EXPECT_EQ(talk(phone, "ATE0\r\n"), "ATE0\r\r\nOK\r\n");
    EXPECT_EQ(talk(phone, "AT\r\n"), "\r\nOK\r\n");
    // ATE1 comes in while echo is still off, so nothing but its answer is seen; the next command
    // is the first to be echoed again.
    EXPECT_EQ(talk(phone, "ATE1\r"), "\r\nOK\r\n");
    EXPECT_EQ(talk(phone, "ATZ\r"), "ATZ\r\r\nOK\r\n");
}

TEST(Simulated_Phone, switchable_behaviours) {
    struct Case {
        const char* what;
        // A lambda without captures converts to a plain function pointer, so each row can carry
        // its own change to the options.
        void (*configure)(Phone_Options&);
        const char* input;
        std::string answer;
    };
    // A fault hits its location on reading and on writing alike, and the +CME errors come with
    // their numbers although no AT+CMEE was sent. Unsolicited lines go between the information and
    // the final OK. The scripted answer is looked up by the line without its CR and sent byte for
    // byte with no framing added. Its string is built with the length 5 because a plain C string
    // would end at the NUL.
    const Case cases[] = {
        {"empty location, OK alone", [](Phone_Options&) {}, "AT+CPBR=83\r", "\r\nOK\r\n"},
        {"empty location, ERROR",
         [](Phone_Options& o) { o.empty_location = Empty_Location_Answer::error; }, "AT+CPBR=83\r",
         "\r\nERROR\r\n"},
        {"empty location, not found",
         [](Phone_Options& o) { o.empty_location = Empty_Location_Answer::cme_not_found; },
         "AT+CPBR=83\r", "\r\n+CME ERROR: 22\r\n"},
        {"fault ERROR on reading k",
         [](Phone_Options& o) { o.fault_location = 81, o.fault = Location_Fault::error; },
         "AT+CPBR=81\r", "\r\nERROR\r\n"},
        {"fault 100 on writing k",
         [](Phone_Options& o) { o.fault_location = 81, o.fault = Location_Fault::cme_100; },
         "AT+CPBW=81,\"1\"\r", "\r\n+CME ERROR: 100\r\n"},
        {"silence on k",
         [](Phone_Options& o) { o.fault_location = 81, o.fault = Location_Fault::silence; },
         "AT+CPBR=81\r", ""},
        {"other locations unaffected",
         [](Phone_Options& o) { o.fault_location = 85, o.fault = Location_Fault::silence; },
         "AT+CPBR=81\r", "\r\n+CPBR: 81,\"112\",129,\"N1\"\r\n\r\nOK\r\n"},
        {"select refused", [](Phone_Options& o) { o.select_error = true; }, "AT+CPBS=\"SM\"\r",
         "\r\nERROR\r\n"},
        {"RING inside an answer", [](Phone_Options& o) { o.unsolicited = Unsolicited_Line::ring; },
         "AT+CPBR=81\r", "\r\n+CPBR: 81,\"112\",129,\"N1\"\r\n\r\nRING\r\n\r\nOK\r\n"},
        {"new message inside an answer",
         [](Phone_Options& o) { o.unsolicited = Unsolicited_Line::new_message; }, "AT\r",
         "\r\n+CMTI: \"SM\",1\r\n\r\nOK\r\n"},
        {"scripted answer",
         [](Phone_Options& o) { o.scripted_answers["AT+CPBR=81"] = std::string("O\0K\r\n", 5); },
         "AT+CPBR=81\r\n", std::string("O\0K\r\n", 5)},
    };
    for (const Case& c : cases) {
        Phone_Options options = quiet();
        c.configure(options);
        Simulated_Phone phone(options);
        add_entries(phone);
        EXPECT_EQ(talk(phone, c.input), c.answer) << c.what;
    }
}

TEST(Simulated_Phone, an_overlong_line_is_refused_and_the_next_one_served) {
    Simulated_Phone phone(quiet());
    // Whatever the capacity is, "AT" and ten extra letters go beyond it. The whole line earns one
    // ERROR, and none of it may spill into the command that follows.
    const std::string noise = "AT" + std::string(Simulated_Phone::line_capacity + 10, 'Z') + "\r";
    EXPECT_EQ(talk(phone, noise), "\r\nERROR\r\n");
    EXPECT_EQ(talk(phone, "AT\r"), "\r\nOK\r\n");
}

TEST(Simulated_Phone, bytes_arrive_when_the_wire_and_the_delays_allow) {
    Phone_Options options = quiet();
    options.wire_baud = 1000; // 10 ms a byte
    options.answer_delay = 50ms;
    options.piece_size = 2;
    options.piece_pause = 7ms;
    Simulated_Phone phone(options);
    phone.receive("AT\r", t0);
    // The CR is in after 30 ms; "\r\nOK\r\n" goes out in three pieces of two bytes.
    const auto first = t0 + 30ms + 50ms + 10ms;
    // A byte is due once it has fully crossed the wire: 30 ms for the command, 50 ms of delay and
    // 10 ms for the byte itself make 90 ms.
    EXPECT_EQ(phone.next_due(), first);
    EXPECT_EQ(phone.take_due(first - 1us), "");
    EXPECT_EQ(phone.take_due(first + 10ms), "\r\n");
    // The pause runs from the end of one piece to the start of the next. The first piece ends at
    // 100 ms, so O is due at 117 ms and K at 127 ms.
    EXPECT_EQ(phone.take_due(first + 10ms + 7ms + 20ms), "OK");
    // CR is due at 144 ms and LF at 154 ms, so one microsecond before the end the CR comes alone.
    EXPECT_EQ(phone.take_due(first + 10ms + 2 * (7ms + 20ms) - 1us), "\r");
    EXPECT_EQ(phone.take_due(first + 10ms + 2 * (7ms + 20ms)), "\n");
    EXPECT_EQ(phone.next_due(), std::nullopt);
    EXPECT_EQ(phone.bytes_received(), 3u);
    EXPECT_EQ(phone.bytes_sent(), 6u);
}

TEST(Simulated_Phone, discarding_keeps_bytes_still_on_the_wire) {
    Phone_Options options = quiet();
    options.wire_baud = 1000;
    Simulated_Phone phone(options);
    phone.receive("AT\r", t0);
    // The cut falls where the second answer byte has just arrived: CR and LF are dropped, and the
    // four bytes still on their way come later. turnaround() supplies the phone's own delay, so
    // the sum holds for whatever default is set.
    phone.discard_due(t0 + 30ms + phone.turnaround() + 20ms);
    EXPECT_EQ(phone.take_due(t0 + 1s), "OK\r\n");
}

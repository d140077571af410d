// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/link/programmer_fixture.h"

#include "demo_port/demo_line.h"
#include "link/comm_functions.h"
#include "link/port_opener.h"
#include "link/qt_phone_link.h"
#include "link/qt_serial_line.h"
#include "tests/link/pty_phone.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

using namespace corvane;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

// Runs AT commands through Link_Program against a simulated phone and checks the At_Exchange each
// leaves behind. A command is sent, the wait keeps the event loop running, and it ends with OK, an
// error or a time-out. Because events run during the wait, timers set before a send can close,
// reopen or hang up the port in the middle of it. These two entries are the phonebook behind the
// tests that read location 81.
Phonebook two_entries() {
    Phonebook book;
    book.store(81, {"112", 129, "N1"});
    book.store(82, {"+4930", 145, ""});
    return book;
}

// A phone that answers nothing for location 81 while still serving other commands. It keeps a wait
// open, so that what a timer does meanwhile decides how the wait ends.
Phone_Options silent_on_81() {
    Phone_Options options;
    options.fault_location = 81;
    options.fault = Location_Fault::silence;
    return options;
}

} // namespace

TEST(Exchange_On_A_Pseudo_Terminal, answers_of_the_simulated_phone) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must capture nothing; each changes
        // the options handed to it.
        void (*configure)(Phone_Options&);
        const char* command;
        bool ok, error, timed_out;
        std::string cpbr_line;
    };
    const std::string n1 = "+CPBR: 81,\"112\",129,\"N1\"";
    // An answer line counts only when it ends in CR and LF together, so a lone CR or LF leads to a
    // time-out, while empty lines are skipped. Of several phonebook lines the last one stays:
    // reading 81,82 leaves the line of 82. The s suffix on the NUL case keeps the bytes after the
    // NUL, where a plain literal would be cut at "O".
    const Case cases[] = {
        {"OK", [](Phone_Options&) {}, "AT\r\n", true, false, false, ""},
        {"ERROR", [](Phone_Options&) {}, "AT+CPBS=\"ME\"\r\n", false, true, false, ""},
        {"+CME ERROR",
         [](Phone_Options& o) { o.empty_location = Empty_Location_Answer::cme_not_found; },
         "AT+CPBR=90\r\n", false, true, false, ""},
        {"silence",
         [](Phone_Options& o) { o.fault_location = 81, o.fault = Location_Fault::silence; },
         "AT+CPBR=81\r\n", false, false, true, ""},
        {"echo and a phonebook line", [](Phone_Options&) {}, "AT+CPBR=81\r\n", true, false, false,
         n1},
        {"two phonebook lines", [](Phone_Options&) {}, "AT+CPBR=81,82\r\n", true, false, false,
         "+CPBR: 82,\"+4930\",145,\"\""},
        {"one byte at a time, CR and LF apart",
         [](Phone_Options& o) { o.piece_size = 1, o.piece_pause = 3ms; }, "AT+CPBR=81\r\n", true,
         false, false, n1},
        {"RING inside the answer", [](Phone_Options& o) { o.unsolicited = Unsolicited_Line::ring; },
         "AT+CPBR=81\r\n", true, false, false, n1},
        {"a delayed answer within the limit", [](Phone_Options& o) { o.answer_delay = 120ms; },
         "AT\r\n", true, false, false, ""},
        // Without echo: the echo of the command's LF, coming after a quick answer on a busy
        // machine, would end the lone CR's line.
        {"lone CR", [](Phone_Options& o) { o.echo = false, o.scripted_answers["AT"] = "\r\nOK\r"; },
         "AT\r\n", false, false, true, ""},
        {"lone LF", [](Phone_Options& o) { o.echo = false, o.scripted_answers["AT"] = "\r\nOK\n"; },
         "AT\r\n", false, false, true, ""},
        {"empty lines",
         [](Phone_Options& o) { o.scripted_answers["AT"] = "\r\n\r\n\r\n\r\nOK\r\n"; }, "AT\r\n",
         true, false, false, ""},
        {"NUL inside OK", [](Phone_Options& o) { o.scripted_answers["AT"] = "\r\nO\0K\r\n"s; },
         "AT\r\n", false, false, true, ""},
    };
    for (const Case& c : cases) {
        Phone_Options options;
        c.configure(options);
        // Each case gets a phone and a program of its own, so no flag or phonebook line carries
        // over from the case before.
        Pty_Phone phone(options, two_entries());
        // A short limit where nothing answers, so that the time-out is quick; one that only a
        // hang reaches where the answer comes, however slowly the busy machine passes it on.
        Link_Program program(c.timed_out ? 250 : 60000);
        program.handle = Open_Port(phone.path(), "9600", "None");
        ASSERT_TRUE(program.handle.is_open()) << program.handle.failure();
        const At_Exchange& e = program.send(c.command);
        EXPECT_EQ(e.Got_OK, c.ok) << c.what;
        EXPECT_EQ(e.Got_ERROR, c.error) << c.what;
        EXPECT_EQ(e.Timed_Out, c.timed_out) << c.what;
        EXPECT_EQ(e.CPBR_Line, c.cpbr_line) << c.what;
        if (c.timed_out) {
            // Time is counted in ticks of 100: 100 and 200 are below the limit of 250, and 300 is
            // the first count to reach it. Elapsed_Time can therefore be larger than the limit.
            EXPECT_EQ(e.Elapsed_Time, 300) << c.what << ": limit 250 ends on the third tick";
        }
    }
}

TEST(Exchange_On_A_Pseudo_Terminal, a_phonebook_line_survives_an_answer_without_one) {
    Pty_Phone phone({}, two_entries());
    Link_Program program(60000);
    program.handle = Open_Port(phone.path(), "9600", "None");
    program.send("AT+CPBR=81\r\n");
    // Location 83 is empty and is answered with OK alone. CPBR_Line is not cleared by a new
    // command, so Got_OK by itself does not tell whether the line belongs to the latest one.
    const At_Exchange& e = program.send("AT+CPBR=83\r\n");
    EXPECT_TRUE(e.Got_OK);
    EXPECT_EQ(e.CPBR_Line, "+CPBR: 81,\"112\",129,\"N1\"");
}

TEST(Exchange_On_A_Pseudo_Terminal, a_port_reopened_during_the_wait_is_read_from_the_next_byte) {
    Pty_Phone old_phone(silent_on_81());
    Pseudo_Terminal new_line;
    Link_Program program(60000);
    program.handle = Open_Port(old_phone.path(), "9600", "None");

    // Fires inside send, 150 ms into a wait that the old phone leaves unanswered. The exchange has
    // to look at the handle afresh as it waits; a line remembered from the start would be the
    // closed one.
    QTimer::singleShot(150, [&] {
        Close_Port(program.handle);
        program.handle = Open_Port(new_line.device_path(), "19200", "None");
        // No phone serves the new line, so the test writes the answer itself; the OK ends a
        // command that was sent to the other device.
        ASSERT_EQ(write(new_line.master(), "\r\nOK\r\n", 6), 6);
    });
    const At_Exchange& e = program.send("AT+CPBR=81\r\n");
    EXPECT_TRUE(e.Got_OK);
    EXPECT_LT(e.Elapsed_Time, 60000);
    // The device can be opened again only if closing it during the wait really let go of it.
    Port_Handle again = Open_Port(old_phone.path(), "9600", "None");
    EXPECT_TRUE(again.is_open()) << "the old port was not released: " << again.failure();
}

TEST(Exchange_On_A_Pseudo_Terminal, a_reopen_that_fails_during_the_wait_ends_in_a_time_out) {
    Pty_Phone phone(silent_on_81());
    Link_Program program(300);
    program.handle = Open_Port(phone.path(), "9600", "None");
    // After the failed reopen there is no line to read from, and the wait must bear that until its
    // limit of 300 runs out.
    QTimer::singleShot(50, [&] {
        Close_Port(program.handle);
        program.handle = Open_Port("/dev/no-such-port", "9600", "None");
    });
    EXPECT_TRUE(program.send("AT+CPBR=81\r\n").Timed_Out);
    EXPECT_TRUE(program.handle.is_invalid());
}

TEST(Exchange_On_A_Pseudo_Terminal,
     the_far_end_going_away_mid_wait_ends_it_at_once_without_spinning) {
    Pty_Phone phone(silent_on_81());
    // A limit that only a wait for the dead device runs into, however busy the machine. (What a
    // wait costs in CPU time is the benchmarks' to measure.)
    Link_Program program(60000);
    program.handle = Open_Port(phone.path(), "9600", "None");
    ASSERT_TRUE(program.handle.is_open());

    // Hangs up while the command for location 81 is still unanswered, so the wait is under way
    // when the device disappears.
    QTimer::singleShot(50, [&] { phone.hang_up(); });
    const At_Exchange& e = program.send("AT+CPBR=81\r\n");
    EXPECT_TRUE(e.Timed_Out);
    // A vanished device is reported through the same flag as a slow one; only the elapsed time,
    // below the limit, shows that the wait was cut short.
    EXPECT_LT(e.Elapsed_Time, 60000) << "no answer can come from a device that is gone";

    EXPECT_TRUE(program.handle.is_open()) << "the port value stays until the dialog changes it";
    // The handle hands out the general line type, and released() is reached through the
    // Qt_Serial_Line behind it.
    auto* line = dynamic_cast<Qt_Serial_Line*>(program.handle.line());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->released());
    // An open handle can carry a failure text: is_open() stays true after the device is gone, so
    // it does not prove that the line still works.
    EXPECT_EQ(program.handle.failure(),
              phone.path() + ": the program at the other end of this pseudo-terminal ended; "
                             "choose the port again");
    // The next command writes nowhere and reads nothing.
    EXPECT_TRUE(program.send("AT\r\n").Timed_Out);
    Close_Port(program.handle);
    EXPECT_TRUE(program.handle.is_none());
}

TEST(Exchange_On_A_Pseudo_Terminal, the_demo_port_answers_like_a_phone) {
    Demo_Phone demo;
    Port_Opener ports;
    provide_demo_port(ports, demo);
    Link_Program program(60000);
    // The demo port goes through the same exchange code as a real device, with no pseudo-terminal
    // involved.
    program.handle = ports.Open_Port("DEMO", "115200", "None");
    ASSERT_TRUE(program.handle.is_open());
    EXPECT_TRUE(program.send("AT+CPBS=\"SM\"\r\n").Got_OK);
    EXPECT_TRUE(program.send("AT+CPBW=86,\"300\"\r\n").Got_OK);
    // Only a number was written, so the type 129 and the empty name in the answer were filled in
    // by the phone.
    const At_Exchange& e = program.send("AT+CPBR=86\r\n");
    EXPECT_TRUE(e.Got_OK);
    EXPECT_EQ(e.CPBR_Line, "+CPBR: 86,\"300\",129,\"\"");
    // AT+CPBW with a location and no number deletes that entry.
    EXPECT_TRUE(program.send("AT+CPBW=86\r\n").Got_OK);
    Close_Port(program.handle);
}

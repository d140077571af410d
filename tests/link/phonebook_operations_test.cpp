// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/link/programmer_fixture.h"

#include "link/comm_functions.h"
#include "link/phonebook_commands.h"
#include "link/phonebook_operations.h"
#include "link/qt_event_pump.h"
#include "link/qt_phone_link.h"
#include "model/error.h"
#include "model/main_form_model.h"
#include "tests/link/pty_phone.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace corvane;
using namespace std::string_literals;

namespace {

// Runs whole reads, writes and erases against a simulated phone and compares what changed on each
// side: the form's fields, the phone's phonebook, and the calls the view recorded. Sixteen strings
// stand for entries 81 to 96, so entry n sits at index n - 81, and progress counts the same way.
// The phone is made before the program that connects to it. Tests that need a change in
// mid-operation make it from the view's on_progress hook, which runs at an entry's turn.
const std::vector<std::string> configuration{"612345678", "698765432", "",         "555",
                                             "4711",      "30",        "600",      "255",
                                             "11110011",  "00000101",  "00000011", "00000001",
                                             "11111111",  "00000000",  "10000001", "01111110"};

// The last three calls of an operation, in this order, whether it succeeded, failed or was
// refused; without them the user could not start another one.
const std::vector<std::string> frame_end_calls{"enable write", "enable read", "enable erase"};

} // namespace

TEST(Phonebook_Operations, a_full_read_fills_every_field_through_its_rules) {
    Pty_Phone phone({}, phonebook_of(configuration));
    Programmer program(phone);
    program.operations.Read_SIM();

    // Entry 92 position 7 ("Z1 Sesitivity by" Edge) is held at '0' while entry 86 is 30.
    std::vector<std::string> expected = configuration;
    expected[92 - 81] = "00000001";
    EXPECT_EQ(program.entries(), expected);
    EXPECT_EQ(program.view.status, "Reading OK");
    // Progress is a position counted from 0, so the last entry gives 96 - 81 = 15.
    EXPECT_EQ(program.view.progress, 15);
    EXPECT_EQ(program.view.beeps, 1);
    EXPECT_TRUE(program.view.errors.empty());
    // The whole sequence is compared, so a second beep or a status out of turn fails too. Progress
    // steps are not part of this list.
    const std::vector<std::string> calls{"disable read",   "disable write",     "disable erase",
                                         "status Reading", "status Reading OK", "beep",
                                         "enable write",   "enable read",       "enable erase"};
    EXPECT_EQ(program.view.calls, calls);
}

TEST(Phonebook_Operations, a_full_write_and_a_full_erase_reach_the_phone) {
    // Location 1 lies outside 81 to 96. Its number is there to show that neither the write nor the
    // erase reaches beyond the program's own entries.
    Pty_Phone phone({}, phonebook_of({"999"}, 1));
    Programmer program(phone);
    for (int n = 81; n <= 96; ++n)
        program.form.assign(n, configuration[n - 81]);
    // Taken from the form after the assignments, because a field's rule may change the text it is
    // given; the phone must receive the form's version.
    std::vector<std::string> written = program.entries();

    program.operations.Write_SIM();
    EXPECT_EQ(program.view.status, "Writing OK");
    EXPECT_EQ(program.view.progress, 15);
    EXPECT_EQ(numbers_in(phone.phonebook()), written);

    // Erases the phone just written, so there are sixteen numbers to remove; the beep count of 2
    // below is one for each operation.
    program.operations.Erase_SIM();
    EXPECT_EQ(program.view.status, "Erase OK");
    EXPECT_EQ(program.view.progress, 15);
    EXPECT_EQ(program.view.beeps, 2);
    EXPECT_EQ(numbers_in(phone.phonebook()), std::vector<std::string>(16, "<none>"));
    EXPECT_EQ(numbers_in(phone.phonebook(), 1, 1), std::vector<std::string>{"999"});
    EXPECT_EQ(program.entries(), written) << "erasing leaves the fields alone";
}

TEST(Phonebook_Operations, each_failure_stops_at_its_command_with_its_status) {
    struct Fault {
        std::function<void(Phone_Options&)> configure;
        const char* status;
        int stop_at; // the entry refused, 0 for the select command
    };
    // An error from the phone, at the select command or at entry 85, gives "Phone error"; the
    // scripted reply to the select command gives "Connection error" instead.
    const Fault faults[] = {
        {[](Phone_Options& o) { o.select_error = true; }, "Phone error", 0},
        {[](Phone_Options& o) { o.scripted_answers["AT+CPBS=\"SM\""] = ""; }, "Connection error",
         0},
        {[](Phone_Options& o) { o.fault_location = 85, o.fault = Location_Fault::error; },
         "Phone error", 85},
        {[](Phone_Options& o) { o.fault_location = 85, o.fault = Location_Fault::cme_100; },
         "Phone error", 85},
    };
    struct Case : Fault {
        Op op;
    };
    // Every fault is combined with every operation, 3 times 4 making 12 cases, each with a fresh
    // phone and program.
    std::vector<Case> cases;
    for (Op op : {Op::read, Op::write, Op::erase})
        for (const Fault& fault : faults)
            cases.push_back({fault, op});
    for (const auto& c : cases) {
        Phone_Options options;
        c.configure(options);
        // The phone's "1" differs from what the form starts with, for instance 601234567 in entry
        // 81, so a copied entry can be told from an untouched one.
        const std::vector<std::string> on_phone(16, "1");
        Pty_Phone phone(options, phonebook_of(on_phone));
        Programmer program(phone);
        const std::vector<std::string> fields = program.entries();
        run_operation(program, c.op);
        // A stop at 85 leaves 85 - 81 = 4 entries done, 81 to 84; a refused select command leaves
        // none.
        const int done = c.stop_at == 0 ? 0 : c.stop_at - 81; // entries handled before the stop
        SCOPED_TRACE(std::to_string(static_cast<int>(c.op)) + " " + c.status + " at " +
                     std::to_string(c.stop_at));
        EXPECT_EQ(program.view.status, c.status);
        EXPECT_EQ(program.view.beeps, 1);
        // Progress moves at an entry's turn, before its answer is known, so it shows the refused
        // entry's position: 4 for entry 85.
        EXPECT_EQ(program.view.progress, c.stop_at == 0 ? 0 : c.stop_at - 81);
        EXPECT_EQ(std::vector<std::string>(program.view.calls.end() - 3, program.view.calls.end()),
                  frame_end_calls);

        // Builds both expected sides from the starting state. With four entries done, a read
        // changes only the first four fields, while a write or an erase changes only the first
        // four locations on the phone.
        std::vector<std::string> fields_after = fields, phone_after = on_phone;
        for (int i = 0; i < done; ++i) {
            if (c.op == Op::read)
                fields_after[i] = "1";
            if (c.op == Op::write)
                phone_after[i] = fields[i];
            if (c.op == Op::erase)
                phone_after[i] = "<none>";
        }
        EXPECT_EQ(program.entries(), fields_after);
        EXPECT_EQ(numbers_in(phone.phonebook()), phone_after);
    }
}

// The number starts at index 11, after "+CPBR: 89,\"", and runs to the next quote or the end of
// the line. Without the blank after the colon everything moves one place left, so "112" loses its
// first digit and gives "12". A line too short to reach that index gives an empty value.
TEST(Phonebook_Operations, the_number_is_taken_from_its_fixed_place_in_the_answer_line) {
    struct Case {
        std::string line;
        std::string value;
    };
    const Case cases[] = {
        {"+CPBR: 89,\"00010000\",129,\"\"", "00010000"},
        {"+CPBR: 86,\"0\",129,\"\"", "0"},
        {"+CPBR: 83,\"\",129,\"\"", ""},
        {"+CPBR: 81,\"112\",129,\"N1\"", "112"},
        {"+CPBR:81,\"112\",129,\"\"", "12"},
        {"+CPBR: 87,\"15", "15"},
        {"+CPBR: 87,\"1\0"
         "5\",129"s,
         "15"}, // NUL bytes are left out
        {"+CPBR: 8", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cpbr_value(c.line), c.value) << c.line;
}

TEST(Phonebook_Operations, an_empty_location_answered_by_ok_alone_empties_its_field) {
    Phonebook book = phonebook_of(configuration);
    // Entry 82 is asked for right after 81 was answered with 612345678; a line kept from that
    // answer would show up here.
    book.erase(82);
    Pty_Phone phone({}, book);
    Programmer program(phone);
    program.operations.Read_SIM();
    EXPECT_EQ(program.form.entry(82), "");
    EXPECT_EQ(program.form.entry(83), "");
    EXPECT_EQ(program.form.entry(84), "555") << "an old phonebook line is never reused";
    EXPECT_EQ(program.view.status, "Reading OK");
}

TEST(Phonebook_Operations, a_phonebook_line_of_another_location_never_answers_the_entry_asked) {
    struct Case {
        std::string answer; // to AT+CPBR=90
        bool answered;
    };
    // The location is compared as text, so "090" does not count as 90. A line for 91 ahead of the
    // right one is passed over and does not spoil the answer.
    const Case cases[] = {
        {"\r\n+CPBR: 91,\"00000000\",129,\"\"\r\n\r\nOK\r\n", false},
        {"\r\n+CPBR: 090,\"00000000\",129,\"\"\r\n\r\nOK\r\n", false},
        {"\r\n+CPBR: ,\"00000000\",129,\"\"\r\n\r\nOK\r\n", false},
        {"\r\n+CPBR: 91,\"1\",129,\"\"\r\n+CPBR: 90,\"00000011\",129,\"\"\r\n\r\nOK\r\n", true},
        {"\r\nOK\r\n", true}, // an empty location
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Phone_Options options;
        options.scripted_answers["AT+CPBR=90"] = c.answer;
        Pty_Phone phone(options, phonebook_of(configuration));
        Programmer program(phone);
        const Operation_Outcome outcome = program.operations.Read_SIM();
        if (c.answered) {
            EXPECT_EQ(program.view.status, "Reading OK");
            continue;
        }
        // The phone did say OK, yet a line for another location counts as no answer, hence
        // "Connection error" and not "Phone error". The outcome names the entry and command that
        // went unanswered.
        EXPECT_EQ(program.view.status, "Connection error");
        EXPECT_EQ(outcome.entry, 90);
        EXPECT_EQ(outcome.command, "AT+CPBR=90");
        EXPECT_NE(outcome.reason.find("No answer of its own to AT+CPBR=90 (entry 90)"),
                  std::string::npos)
            << outcome.reason;
    }
}

TEST(Phonebook_Operations, a_read_value_that_fails_its_rule_is_shown_and_the_read_goes_on) {
    std::vector<std::string> on_phone = configuration;
    on_phone[86 - 81] = "1 2";
    const Phonebook book = phonebook_of(on_phone);
    Phone_Options options;
    // A SIM keeps what it was given; the blank reaches the program as it stands.
    options.scripted_answers["AT+CPBR=86"] = "\r\n+CPBR: 86,\"1 2\",129,\"\"\r\n\r\nOK\r\n";
    Pty_Phone phone(options, book);
    Programmer program(phone);
    program.operations.Read_SIM();
    // The rule complains exactly once, the raw text stays in the field for the user to see, and
    // the entries after it are still read, up to 96.
    EXPECT_EQ(program.view.errors, std::vector<std::string>{"'1 2' is not a valid integer value"});
    EXPECT_EQ(program.form.entry(86), "1 2");
    EXPECT_EQ(program.form.entry(96), "01111110");
    EXPECT_EQ(program.view.status, "Reading OK");
}

TEST(Phonebook_Operations, a_write_sends_each_field_as_it_stands_at_its_own_turn) {
    Pty_Phone phone;
    Programmer program(phone);
    // When entry 85's command is under way, entry 85 was already read and entry 86 not yet.
    program.view.on_progress = [&](int position) {
        if (position == 85 - 81) {
            program.form.assign(85, "999");
            program.form.assign(86, "77");
        }
    };
    program.operations.Write_SIM();
    EXPECT_EQ(program.view.status, "Writing OK");
    // 120 is what entry 85 held before the edit; the 999 came too late for this write.
    EXPECT_EQ(phone.phonebook().find(85)->number, "120");
    EXPECT_EQ(phone.phonebook().find(86)->number, "77");
}

TEST(Phonebook_Operations,
     a_text_edited_into_a_field_during_the_write_that_would_break_out_of_the_command_is_not_sent) {
    // Each byte gets a new phone and program, since the refused write stops partway. With the
    // quote, the command would become AT+CPBW=83,"12";ATD112; and the rest would stand outside the
    // number.
    for (char byte : {'"', '\r', '\n', '\0', '\x1b', '\x7f', '\x01'}) {
        Pty_Phone phone({}, phonebook_of(std::vector<std::string>(16, "1")));
        Programmer program(phone);
        // The whole record was checked at the start; entry 83 changes at entry 82's turn.
        program.view.on_progress = [&](int position) {
            if (position == 82 - 81)
                program.form.assign(83, "12"s + byte + ";ATD112;");
        };
        const Operation_Outcome outcome = program.operations.Write_SIM();
        EXPECT_EQ(outcome.kind, Operation_Outcome::Kind::refused) << int(byte);
        EXPECT_EQ(outcome.entry, 83);
        EXPECT_EQ(outcome.command, "") << "nothing was sent for it";
        EXPECT_EQ(outcome.reason, "Entry 83 holds a character that cannot be sent to the phone");
        EXPECT_EQ(program.view.status, "Phone error");
        EXPECT_EQ(program.view.detail, outcome.reason);
        EXPECT_EQ(program.view.beeps, 1);
        // 83 - 81 = 2: the refused entry's turn had come, although nothing was sent for it.
        EXPECT_EQ(program.view.progress, 2);
        EXPECT_EQ(std::vector<std::string>(program.view.calls.end() - 3, program.view.calls.end()),
                  frame_end_calls);
        // Entries 81 and 82 went out before the stop; 83 and 84 still hold the "1" the phone
        // started with.
        EXPECT_EQ(numbers_in(phone.phonebook(), 81, 84),
                  (std::vector<std::string>{"601234567", "602345678", "1", "1"}));
    }
    // What a field can hold from a file but an operator cannot type still goes through.
    Pty_Phone phone;
    Programmer program(phone);
    program.form.assign(83, "*21#");
    program.operations.Write_SIM();
    EXPECT_EQ(program.view.status, "Writing OK");
    EXPECT_EQ(phone.phonebook().find(83)->number, "*21#");
}

TEST(Phonebook_Operations, a_written_configuration_reads_back_as_the_rules_made_it) {
    Pty_Phone first_phone;
    Programmer writer(first_phone);
    for (int n = 81; n <= 96; ++n)
        writer.form.assign(n, configuration[n - 81]);
    // The 'x' turns into 0 and the five missing positions are filled with 0 to make eight.
    writer.form.assign(91, "1x1"); // made "10100000" by its rule before it is written
    writer.operations.Write_SIM();
    ASSERT_EQ(writer.view.status, "Writing OK");

    // A second phone is erased in between; the first must still hold what was written to it.
    Pty_Phone second_phone({}, phonebook_of(configuration));
    Programmer eraser(second_phone);
    eraser.operations.Erase_SIM();
    ASSERT_EQ(eraser.view.status, "Erase OK");

    // The writer still has its port open on the first phone, so it lets go before the reader opens
    // the same device.
    Close_Port(writer.handle);
    Programmer reader(first_phone);
    reader.operations.Read_SIM();
    EXPECT_EQ(reader.view.status, "Reading OK");
    // Compared with the writer's fields and not with the configuration, which entry 91 no longer
    // matches.
    EXPECT_EQ(reader.entries(), writer.entries());
    EXPECT_EQ(reader.form.entry(91), "10100000");
}

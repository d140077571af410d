// SPDX-License-Identifier: GPL-3.0-or-later
// Phones that answer late, trail their phonebook lines after the OK, or refuse with extended
// errors: no operation reports success unless each of its commands got its own answer, and no
// field or SIM location is set from another command's answer.
#include "tests/link/programmer_fixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A command times out 1.1 s after it was sent: room for any answer on a busy machine, while a
// late answer still comes past it.
constexpr std::int32_t limit = 1000;

// What the fields show once a read has taken the phonebook in: an empty location empties its
// field, which a flag field's rule makes "00000000".
std::vector<std::string> read_back(const Phonebook& book) {
    std::vector<std::string> shown;
    for (int n = first_entry; n <= last_entry; ++n)
        shown.push_back(book.find(n) ? book.find(n)->number : n < 89 ? "" : "00000000");
    return shown;
}

// The second operation: one whose wrong verdicts would show in what it leaves behind.
Op second_to(Op first) {
    return first == Op::read ? Op::erase : Op::read;
}

// The phone refuses entry 90 in the second operation: `op` must stop exactly there, with the
// entries before it done, and the reason must name entry 90. A verdict shifted by one command
// stops it one entry late, or not at all.
void expect_stopped_at_90(Programmer& program, Pty_Phone& phone, Op op,
                          const std::vector<std::string>& fields_before,
                          const std::vector<std::string>& book_before) {
    EXPECT_EQ(program.view.status, "Phone error");
    EXPECT_EQ(program.view.progress, 90 - 81);
    EXPECT_NE(program.view.detail.find("(entry 90): ERROR"), std::string::npos)
        << program.view.detail;
    const Phonebook book = phone.phonebook();
    expect_first_entries_done(program, book, op, 90 - 81, fields_before, book_before,
                              read_back(book));
}

} // namespace

class Late_Answer_Op : public ::testing::TestWithParam<Op> {};

TEST_P(Late_Answer_Op, is_never_taken_for_a_later_command) {
    const Op op = GetParam();
    struct Case {
        int late_at; // 0: the select command
        std::chrono::milliseconds late_by;
        bool fresh_program; // the second operation runs in a program of its own
        bool echo = true;
    };
    // 1.5 and 4 limits late (beyond a debt's lifetime), in the same program and in a new one,
    // with and without an echo: the second operation's alignment waits until the late answer has
    // come, and then every command gets its own answer.
    std::vector<Case> cases;
    for (int late_at : {0, 85})
        for (auto late_by : {1500ms, 4000ms})
            for (bool fresh_program : {false, true})
                for (bool echo : {true, false})
                    cases.push_back({late_at, late_by, fresh_program, echo});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(op_name(op)) + ", late at " + std::to_string(c.late_at) + " by " +
                     std::to_string(c.late_by.count()) + " ms" +
                     (c.fresh_program ? ", then a new program" : "") + (c.echo ? "" : ", no echo"));
        Phone_Options options;
        options.late_location = c.late_at;
        options.late_select = c.late_at == 0;
        options.late_delay = c.late_by;
        options.echo = c.echo;
        Pty_Phone phone(options, phonebook_of(stable_numbers));
        auto first = std::make_unique<Programmer>(phone, limit);
        const std::vector<std::string> fields = first->entries();
        run_operation(*first, op);

        const int stop = c.late_at == 0 ? 0 : c.late_at - 81;
        EXPECT_EQ(first->view.status, "Connection error");
        EXPECT_EQ(first->view.progress, stop);
        std::vector<std::string> fields_after = fields;
        for (int i = 0; i < stop && op == Op::read; ++i)
            fields_after[i] = stable_numbers[i];
        EXPECT_EQ(first->entries(), fields_after) << "a field set after the time-out";

        // Only that one command was slow; the second operation comes at once, in the same
        // program or in a new one.
        Phone_Options in_time;
        in_time.echo = c.echo;
        in_time.fault_location = 90;
        in_time.fault = Location_Fault::error;
        phone.set_options(in_time);
        std::unique_ptr<Programmer> fresh;
        if (c.fresh_program) {
            Close_Port(first->handle);
            fresh = std::make_unique<Programmer>(phone, limit);
        }
        Programmer& second = c.fresh_program ? *fresh : *first;
        const std::vector<std::string> second_fields = second.entries();
        const std::vector<std::string> second_book = numbers_in(phone.phonebook());
        const Op next = second_to(op);
        run_operation(second, next);
        expect_stopped_at_90(second, phone, next, second_fields, second_book);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, Late_Answer_Op,
                         ::testing::Values(Op::read, Op::write, Op::erase),
                         [](const auto& info) { return std::string(op_name(info.param)); });

TEST(Late_Answers, phonebook_lines_sent_after_the_ok_go_to_their_own_entries) {
    for (bool echo : {true, false})
        for (bool last_empty : {false, true}) {
            SCOPED_TRACE(std::string(echo ? "echo" : "no echo") +
                         (last_empty ? ", entry 96 empty" : ""));
            Phone_Options options;
            options.echo = echo;
            options.entries_after_ok = 30ms;
            Phonebook book = phonebook_of(stable_numbers);
            book.erase(90);
            if (last_empty)
                book.erase(96);
            Pty_Phone phone(options, book);
            Programmer program(phone, limit);
            for (int round = 0; round < 2; ++round) {
                program.operations.Read_SIM();
                EXPECT_EQ(program.view.status, "Reading OK");
                EXPECT_EQ(program.entries(), read_back(phone.phonebook())) << "round " << round;
            }
        }
}

TEST(Late_Answers, a_refusal_is_a_phone_error_at_once_with_its_reason) {
    struct Case {
        const char* what;
        std::function<void(Phone_Options&)> configure;
        Op op;
        int progress;
        std::vector<std::string> detail_holds;
    };
    const Case cases[] = {
        {"no SIM, extended errors",
         [](Phone_Options& o) { o.select_error = true, o.error_mode = 1; },
         Op::write,
         0,
         {"AT+CPBS=\"SM\" (select the SIM phonebook): +CME ERROR: 10 (SIM not inserted)."}},
        {"a SIM of 90 locations",
         [](Phone_Options& o) { o.locations = 90, o.error_mode = 1; },
         Op::read,
         91 - 81,
         {"The phone refused AT+CPBR=91 (entry 91): +CME ERROR: 21 (invalid index"}},
        {"verbose errors",
         [](Phone_Options& o) { o.locations = 90, o.error_mode = 2; },
         Op::erase,
         91 - 81,
         {"The phone refused AT+CPBW=91 (entry 91): +CME ERROR: invalid index."}},
        {"a PIN, bare errors",
         [](Phone_Options& o) { o.pin = "1234"; },
         Op::read,
         0,
         {"refused AT+CPBS=\"SM\" (select the SIM phonebook): ERROR.", "asks for its PIN",
          "never sends a PIN"}},
        {"a PIN, extended errors",
         [](Phone_Options& o) { o.pin = "1234", o.error_mode = 1; },
         Op::write,
         0,
         {"+CME ERROR: 11 (SIM PIN required).", "asks for its PIN"}},
        {"silence at 85",
         [](Phone_Options& o) { o.fault_location = 85, o.fault = Location_Fault::silence; },
         Op::write,
         85 - 81,
         {"No answer to AT+CPBW=85,\"4711\" (entry 85) within 1.0 s.", "baud rate", "cable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Phone_Options options;
        c.configure(options);
        Pty_Phone phone(options, phonebook_of(stable_numbers));
        Programmer program(phone, limit);
        program.form.assign(85, "4711");
        run_operation(program, c.op);
        EXPECT_EQ(program.view.status,
                  c.detail_holds[0].starts_with("No answer") ? "Connection error" : "Phone error");
        EXPECT_EQ(program.view.progress, c.progress);
        EXPECT_EQ(program.view.beeps, 1);
        for (const std::string& part : c.detail_holds)
            EXPECT_NE(program.view.detail.find(part), std::string::npos)
                << program.view.detail << "\nlacks: " << part;
    }
    // The PIN is never sent: the SIM stays locked.
    Phone_Options locked;
    locked.pin = "1234";
    Pty_Phone phone(locked, phonebook_of(stable_numbers));
    Programmer program(phone, limit);
    program.operations.Read_SIM();
    program.operations.Read_SIM();
    EXPECT_EQ(program.view.status, "Phone error");
    EXPECT_EQ(program.entries(), Programmer(phone, limit).entries());
}

TEST(Late_Answers, a_modem_swapped_for_one_with_another_echo_behind_the_same_port_is_served) {
    struct Case {
        const char* what;
        bool echo_before;
        bool reopened; // the port is closed and opened again at the same path between the two
    };
    const Case cases[] = {
        {"echo to none, same opening", true, false},
        {"none to echo, same opening", false, false},
        {"echo to none, reopened", true, true},
        {"none to echo, reopened", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Phone_Options options;
        options.echo = c.echo_before;
        Pty_Phone phone(options, phonebook_of(stable_numbers));
        Programmer program(phone, limit);
        program.operations.Read_SIM();
        ASSERT_EQ(program.view.status, "Reading OK");

        if (c.reopened) {
            phone.set_echo_after_reopen(!c.echo_before);
            Close_Port(program.handle);
            program.handle = Open_Port(phone.path(), "9600", "None");
        } else {
            options.echo = !c.echo_before;
            phone.set_options(options);
        }
        for (Op op : {Op::read, Op::erase}) {
            const Operation_Outcome outcome = run_operation(program, op);
            EXPECT_TRUE(outcome.ok()) << op_name(op) << ": " << outcome.reason;
        }
        EXPECT_EQ(program.entries(), stable_numbers);
        EXPECT_EQ(numbers_in(phone.phonebook()), std::vector<std::string>(16, "<none>"));
    }
}

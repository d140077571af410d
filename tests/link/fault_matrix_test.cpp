// SPDX-License-Identifier: GPL-3.0-or-later
// The three phonebook operations driven through every failure the simulated phone can show.
// For each: the outcome (its kind, the entry and command that ended it, the reason), the status
// text, one beep, the buttons enabled again, the progress position, what the phone holds and what
// the fields hold.
#include "tests/link/programmer_fixture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Kind = Operation_Outcome::Kind;

// One row of the matrix. The last two members have defaults, so a row for a fault the operation
// survives stops after stop_at. 97 stands for "none" because it is one past the last entry, 96.
struct Fault {
    std::string name;
    std::function<void(Phone_Options&)> configure;
    std::string status; // "" for the operation's own OK text
    int stop_at;        // the entry whose command fails; 0 for the select command, 97 for none
    Kind kind = Kind::ok;
    std::string reason_start = {}; // how the reason begins
};

// The command of `op` for `entry`, up to its arguments.
std::string command_start(Op op, int entry) {
    // The select command is the same for all three operations. Write and erase also share a start:
    // a write goes on with the number to store, which is why callers compare with starts_with and
    // not for equality.
    if (entry == 0)
        return "AT+CPBS=\"SM\"";
    return (op == Op::read ? "AT+CPBR=" : "AT+CPBW=") + std::to_string(entry);
}

// Eight fixed rows, then three for each of the 16 entries: 56 faults, and each operation runs
// through them all.
std::vector<Fault> faults() {
    std::vector<Fault> all{
        {"ERROR to the select command", [](Phone_Options& o) { o.select_error = true; },
         "Phone error", 0, Kind::phone_error,
         "The phone refused AT+CPBS=\"SM\" (select the SIM phonebook): ERROR."},
        {"+CME ERROR to the select command",
         [](Phone_Options& o) { o.scripted_answers["AT+CPBS=\"SM\""] = "\r\n+CME ERROR: 3\r\n"; },
         "Phone error", 0, Kind::phone_error,
         "The phone refused AT+CPBS=\"SM\" (select the SIM phonebook): +CME ERROR: 3"},
        {"silence to the select command",
         [](Phone_Options& o) { o.scripted_answers["AT+CPBS=\"SM\""] = ""; }, "Connection error", 0,
         Kind::connection_error,
         "No answer to AT+CPBS=\"SM\" (select the SIM phonebook) within 0.1 s."},
        {"answers in pieces", [](Phone_Options& o) { o.piece_size = 3, o.piece_pause = 1ms; }, "",
         97},
        {"RING inside answers", [](Phone_Options& o) { o.unsolicited = Unsolicited_Line::ring; },
         "", 97},
        {"+CMTI inside answers",
         [](Phone_Options& o) { o.unsolicited = Unsolicited_Line::new_message; }, "", 97},
        {"echo off", [](Phone_Options& o) { o.echo = false; }, "", 97},
        {"echo on", [](Phone_Options& o) { o.echo = true; }, "", 97},
    };
    // A failure is placed at every entry, not at a sample, so that an error in counting at the
    // first or last one shows as well.
    for (int k = 81; k <= 96; ++k) {
        // Both k and fault are captured by value: the returned function is called after this loop
        // has ended, when a reference to either would dangle.
        auto at = [k](Location_Fault fault) {
            return [k, fault](Phone_Options& o) { o.fault_location = k, o.fault = fault; };
        };
        const std::string entry = " (entry " + std::to_string(k) + ")";
        // The start of the reason stops before the command, since that differs between operations;
        // the test checks command and entry separately.
        all.push_back({"ERROR at " + std::to_string(k), at(Location_Fault::error), "Phone error", k,
                       Kind::phone_error, "The phone refused "});
        all.push_back({"+CME ERROR at " + std::to_string(k), at(Location_Fault::cme_100),
                       "Phone error", k, Kind::phone_error, "The phone refused "});
        // Silence is a connection error, unlike the two refusals above: no answer came, so the
        // phone cannot be said to have refused.
        all.push_back({"silence at " + std::to_string(k), at(Location_Fault::silence),
                       "Connection error", k, Kind::connection_error, "No answer to "});
    }
    return all;
}

// The status expected where a row leaves its own empty, as one table serves three operations with
// different texts.
std::string ok_text(Op op) {
    return op == Op::read ? "Reading OK" : op == Op::write ? "Writing OK" : "Erase OK";
}

// The entries whose commands succeeded before the stop.
int done_before(int stop_at) {
    // A stop at 85 gives 85 - 81 = 4, for entries 81 to 84. The select command comes before any
    // entry, so its failure leaves 0.
    return stop_at == 0 ? 0 : stop_at == 97 ? 16 : stop_at - 81;
}

// The order matters: it is compared as a sequence with the last three calls the view received.
const std::vector<std::string> buttons_enabled_again{"enable write", "enable read", "enable erase"};

} // namespace

// Carries the operation as the parameter, so that read, write and erase are reported as separate
// tests.
class Fault_Matrix_Op : public ::testing::TestWithParam<Op> {};

// Phone and program are made anew for each fault, so beeps, progress and phonebook start fresh and
// nothing left by one fault reaches the next.
TEST_P(Fault_Matrix_Op, every_failure_of_the_phone) {
    const Op op = GetParam();
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(std::string(op_name(op)) + ": " + fault.name);
        Phone_Options options;
        fault.configure(options);
        Pty_Phone phone(options, phonebook_of(stable_numbers));
        // The row for silence to the select command quotes this limit as "0.1 s"; change the two
        // together.
        Programmer program(phone, 150);
        // Taken before the run: these are the numbers a write should store, and what the fields
        // past the stop must still hold after a read.
        const std::vector<std::string> fields = program.entries();
        const Operation_Outcome outcome = run_operation(program, op);

        const int done = done_before(fault.stop_at);
        EXPECT_EQ(outcome.kind, fault.kind);
        // Entry 0 also stands for the select command in a failure, so the kind has to be compared
        // first to tell the two apart.
        if (fault.kind == Kind::ok) {
            EXPECT_EQ(outcome.entry, 0);
            EXPECT_EQ(outcome.command, "");
            EXPECT_EQ(outcome.reason, "");
        } else {
            EXPECT_EQ(outcome.entry, fault.stop_at);
            EXPECT_TRUE(outcome.command.starts_with(command_start(op, fault.stop_at)))
                << outcome.command;
            EXPECT_TRUE(outcome.reason.starts_with(fault.reason_start)) << outcome.reason;
            if (fault.kind == Kind::connection_error) {
                // The evidence: what went over the wire last, the unanswered command among it.
                const auto evidence = outcome.reason.find("\nThe last lines exchanged:\n");
                // Fatal, because the search below starts at this position and would mean nothing
                // without it.
                ASSERT_NE(evidence, std::string::npos);
                // The search starts at the evidence, since the command is also named in the
                // sentence before it; "> " marks a line that was sent.
                EXPECT_NE(outcome.reason.find("\n> " + outcome.command, evidence),
                          std::string::npos)
                    << outcome.reason;
            }
            // The select command is described by its purpose instead of an entry number, and its
            // rows already give that text in full.
            if (fault.stop_at != 0) {
                EXPECT_NE(outcome.reason.find(outcome.command + " (entry " +
                                              std::to_string(fault.stop_at) + ")"),
                          std::string::npos)
                    << outcome.reason;
            }
        }
        EXPECT_EQ(program.view.outcome->kind, outcome.kind) << "the view showed another outcome";
        EXPECT_EQ(program.view.detail, outcome.reason);
        EXPECT_EQ(program.view.status, fault.status.empty() ? ok_text(op) : fault.status);
        EXPECT_EQ(program.view.beeps, 1);
        // Fatal, because end() - 3 on a shorter list would be out of range.
        ASSERT_GE(program.view.calls.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(program.view.calls.end() - 3, program.view.calls.end()),
                  buttons_enabled_again);
        // The position counts from 0, so this is not simply `done`: a stop at 85 shows 4, but a
        // full run of 16 entries ends at 15. Failing at 81 and at the select command both show 0.
        EXPECT_EQ(program.view.progress, fault.stop_at == 0    ? 0
                                         : fault.stop_at == 97 ? 15
                                                               : fault.stop_at - 81);

        // The same list serves as what the phone held before and as what a read puts into the
        // fields.
        expect_first_entries_done(program, phone.phonebook(), op, done, fields, stable_numbers,
                                  stable_numbers);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, Fault_Matrix_Op,
                         ::testing::Values(Op::read, Op::write, Op::erase),
                         [](const auto& info) { return std::string(op_name(info.param)); });

// The hang-up happens inside the progress callback, which places it at a known entry without
// depending on timing. It must be told apart from silence: the kind is device_gone, though the
// status text is the same.
TEST(Fault_Matrix,
     the_far_end_closing_mid_operation_ends_in_a_connection_error_and_the_next_at_once) {
    for (Op op : {Op::read, Op::write, Op::erase}) {
        SCOPED_TRACE(op_name(op));
        Pty_Phone phone({}, phonebook_of(stable_numbers));
        Programmer program(phone, 300);
        program.view.on_progress = [&](int position) {
            if (position == 5)
                phone.hang_up();
        };
        Operation_Outcome outcome = run_operation(program, op);
        EXPECT_EQ(outcome.kind, Kind::device_gone);
        // Position 5 belongs to entry 86; positions 0 to 4 were entries 81 to 85.
        EXPECT_EQ(outcome.entry, 81 + 5);
        EXPECT_EQ(program.view.status, "Connection error");
        EXPECT_EQ(program.view.beeps, 1);
        EXPECT_EQ(program.view.progress, 5);

        // The next operation on the dead port says so at once, without a wait.
        program.view.on_progress = nullptr;
        outcome = run_operation(program, op);
        EXPECT_EQ(outcome.kind, Kind::device_gone);
        EXPECT_EQ(program.view.status, "Connection error");
        EXPECT_EQ(program.link.exchange().Elapsed_Time, 0);
    }
}

TEST(Fault_Matrix, a_port_that_is_not_open_fails_each_operation_at_once_with_its_own_reason) {
    // This phone works throughout. It is there to build the programs and to show at the end that
    // nothing reached it.
    Pty_Phone phone({}, phonebook_of(stable_numbers));
    const std::string missing = "/dev/ttyCorvaneMissing";
    const struct {
        const char* what;
        // A function and not a handle, so that every run opens its own.
        std::function<Port_Handle()> open;
        std::string reason_start;
    } cases[] = {
        {"no port", [] { return Port_Handle(); }, "No port is open"},
        {"a device that is not there", [&] { return Open_Port(missing, "9600", "None"); },
         missing + ": "},
        {"no port chosen", [] { return Open_Port("", "9600", "None"); }, "no port is chosen"},
    };
    for (const auto& c : cases) {
        for (Op op : {Op::read, Op::write, Op::erase}) {
            SCOPED_TRACE(std::string(c.what) + ", " + op_name(op));
            // A long limit, with Elapsed_Time expected to be 0 below: failing at once cannot be
            // mistaken for a short wait.
            Programmer program(phone, 5000);
            // Replaces the working handle to the phone before the operation starts.
            program.handle = c.open();
            const Operation_Outcome outcome = run_operation(program, op);
            EXPECT_EQ(outcome.kind, Kind::port_not_open);
            EXPECT_EQ(outcome.command, "");
            EXPECT_TRUE(outcome.reason.starts_with(c.reason_start)) << outcome.reason;
            // A handle without a failure text has nothing to compare; the check of the start above
            // then stands alone.
            if (!program.handle.failure().empty()) {
                EXPECT_EQ(outcome.reason, program.handle.failure()) << "the port's own words";
            }
            EXPECT_EQ(program.link.exchange().Elapsed_Time, 0) << "waited for an answer";
            EXPECT_EQ(program.view.status, "Connection error");
            EXPECT_EQ(program.view.detail, outcome.reason);
            EXPECT_EQ(program.view.beeps, 1);
            EXPECT_EQ(program.view.progress, 0);
        }
    }
    EXPECT_EQ(phone.with_phone([](Simulated_Phone& p) { return p.bytes_received(); }), 0u);
}

// The operation must pick up whatever program.handle holds at the next command, not keep the port
// it started with.
TEST(Fault_Matrix, a_port_reopened_mid_operation_carries_the_operation_on) {
    for (Op op : {Op::read, Op::write, Op::erase}) {
        SCOPED_TRACE(op_name(op));
        Pty_Phone first({}, phonebook_of(stable_numbers));
        Pty_Phone second({}, phonebook_of(stable_numbers));
        Programmer program(first, 300);
        const std::vector<std::string> fields = program.entries();
        program.view.on_progress = [&](int position) {
            // Entries 81 to 85 go to the first phone and 86 to 96 to the second.
            if (position == 5) {
                Close_Port(program.handle);
                program.handle = Open_Port(second.path(), "9600", "None");
            }
        };
        run_operation(program, op);
        EXPECT_EQ(program.view.status, ok_text(op));
        EXPECT_EQ(program.view.progress, 15);
        // Both lists begin as the untouched phonebook, which is already the right expectation for
        // a read.
        std::vector<std::string> first_after = stable_numbers, second_after = stable_numbers;
        for (int i = 0; i < 16; ++i) {
            // i is the position, not the entry: i = 4 is entry 85 on the first phone, i = 5 is
            // entry 86 on the second.
            std::string& target = i < 5 ? first_after[i] : second_after[i];
            if (op == Op::write)
                target = fields[i];
            if (op == Op::erase)
                target = "<none>";
        }
        // Comparing all 16 locations on both phones also shows that no write or erase went to the
        // wrong one.
        EXPECT_EQ(numbers_in(first.phonebook()), first_after);
        EXPECT_EQ(numbers_in(second.phonebook()), second_after);
        if (op == Op::read) {
            EXPECT_EQ(program.entries(), stable_numbers);
        }
    }
}

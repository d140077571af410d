// SPDX-License-Identifier: GPL-3.0-or-later
// Each kind of outcome reads one way and ends a command line one way, whichever front shows it.
#include "session/exit_code.h"
#include "session/sim_job.h"

#include <gtest/gtest.h>

using namespace corvane;

// Holds the texts and exit codes that follow from the outcome of a SIM operation, and the names of
// the jobs. A table sends each listed kind through status_text and exit_code_of together, so a
// change to either one shows up against the other. The second test goes from a job's name to its
// Sim_Job, and from a job to its operation and backup text.
TEST(Operation_Outcome, each_kind_has_one_status_text_and_one_exit_code) {
    using Kind = Operation_Outcome::Kind;
    struct Case {
        Kind kind;
        Operation operation;
        const char* status;
        Exit_Code code;
    };
    // The operation shapes the text for ok and stopped. The same text need not mean the same code:
    // refused and phone_error both read "Phone error", yet refused ends with file_error.
    const Case cases[] = {
        {Kind::ok, Operation::read, "Reading OK", Exit_Code::ok},
        {Kind::ok, Operation::write, "Writing OK", Exit_Code::ok},
        {Kind::ok, Operation::erase, "Erase OK", Exit_Code::ok},
        {Kind::refused, Operation::write, "Phone error", Exit_Code::file_error},
        {Kind::phone_error, Operation::read, "Phone error", Exit_Code::phone_error},
        {Kind::connection_error, Operation::read, "Connection error", Exit_Code::connection_error},
        {Kind::device_gone, Operation::write, "Connection error", Exit_Code::connection_error},
        {Kind::port_not_open, Operation::erase, "Connection error", Exit_Code::connection_error},
        {Kind::stopped, Operation::write, "Writing stopped", Exit_Code::connection_error},
        {Kind::verify_mismatch, Operation::read, "2 entries differ", Exit_Code::verify_mismatch},
        {Kind::sim_absent, Operation::write, "SIM not inserted", Exit_Code::phone_error},
        {Kind::sim_locked, Operation::write, "SIM locked", Exit_Code::phone_error},
        {Kind::pin_refused, Operation::write, "Wrong PIN", Exit_Code::phone_error},
    };
    for (const Case& c : cases) {
        Operation_Outcome outcome(c.operation, c.kind);
        // Set on every outcome, though among these rows it shows in the verify_mismatch text
        // alone.
        outcome.differing_entries = 2;
        EXPECT_EQ(status_text(outcome), c.status);
        EXPECT_EQ(exit_code_of(outcome), c.code) << c.status;
    }
}

TEST(Sim_Job, named_as_the_command_line_names_it) {
    EXPECT_EQ(sim_job_named("read"), Sim_Job::read);
    EXPECT_EQ(sim_job_named("write"), Sim_Job::write);
    EXPECT_EQ(sim_job_named("erase"), Sim_Job::erase);
    EXPECT_EQ(sim_job_named("verify"), Sim_Job::verify);
    EXPECT_EQ(sim_job_named("station"), std::nullopt);
    // A verify job counts as reading, which is why the mismatch row above carries Operation::read.
    EXPECT_EQ(operation_of(Sim_Job::verify), Operation::read);
    EXPECT_EQ(backup_read_failed_text(Sim_Job::erase),
              "The SIM could not be read for its backup, so nothing was erased");
}

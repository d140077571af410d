// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/sim_job.h"
#include "session/exit_code.h"

namespace corvane {

// Turns a job into what the rest of a session needs: its word on a command line, the phonebook
// operation that does it, the wording of its messages, and the exit code for the way it ended.
// These are plain lookups that keep no state. The word must match exactly, so "Read" or an empty
// name gives nothing.
std::optional<Sim_Job> sim_job_named(std::string_view name) {
    constexpr std::pair<std::string_view, Sim_Job> jobs[] = {
        {"read", Sim_Job::read},
        {"write", Sim_Job::write},
        {"erase", Sim_Job::erase},
        {"verify", Sim_Job::verify},
    };
    for (const auto& [word, job] : jobs)
        if (word == name)
            return job;
    return std::nullopt;
}

Operation operation_of(Sim_Job job) {
    switch (job) {
    case Sim_Job::write:
        return Operation::write;
    case Sim_Job::erase:
        return Operation::erase;
    case Sim_Job::read:
    case Sim_Job::verify:
        break;
    }
    return Operation::read;
}

// Everything but an erase is told as "written", so callers pass only a write or an erase.
const char* change_done_word(Sim_Job job) {
    return job == Sim_Job::erase ? "erased" : "written";
}

std::string backup_read_failed_text(Sim_Job change) {
    return std::string("The SIM could not be read for its backup, so nothing was ") +
           change_done_word(change);
}

Exit_Code exit_code_of(const Operation_Outcome& outcome) {
    using Kind = Operation_Outcome::Kind;
    switch (outcome.kind) {
    case Kind::ok:
        return Exit_Code::ok;
    case Kind::verify_mismatch:
        return Exit_Code::verify_mismatch;
    case Kind::refused: // the entry came from the file
        return Exit_Code::file_error;
    case Kind::phone_error:
    case Kind::sim_absent:
    case Kind::sim_locked:
    case Kind::pin_refused:
        return Exit_Code::phone_error;
    case Kind::connection_error:
    case Kind::device_gone:
    case Kind::port_not_open:
    case Kind::stopped:
        // These kinds share the return below the switch. There is no default label, so a compiler
        // that checks switches over enums can point out a kind added later.
        break;
    }
    return Exit_Code::connection_error;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/at_exchange.h"

#include <string>
#include <vector>

namespace corvane {

// The three phonebook operations; a comparison and the read before a backup run Read SIM.
enum class Operation { read, write, erase };

// How a phonebook operation ended: the one value from which the status line and its reason, the
// command line's standard error and its exit code are all derived.
struct Operation_Outcome {
    enum class Kind {
        ok,
        refused,          // an entry that cannot be sent: its command was never sent
        phone_error,      // the phone refused a command
        connection_error, // no answer within the answer limit
        device_gone,      // the device went away under the port
        port_not_open,    // there was no open port to send to: nothing was sent
        stopped,          // a stop was asked for: the command of the entry was not sent
        verify_mismatch,  // the SIM was read whole, and it holds something else than expected
        sim_absent,       // no SIM in the phone: "SIM not inserted"
        sim_locked,       // the SIM asks for a code that is not (or may not be) given
        pin_refused,      // the SIM refused the PIN it was given
    };
    // The step of the job it ended in: the read that keeps a backup before a change is told as
    // such, since nothing was changed.
    enum class Step { job, backup };

    Operation_Outcome() = default;
    Operation_Outcome(Operation operation, Kind kind, int entry = 0, std::string command = {},
                      std::string reason = {})
        : operation(operation), kind(kind), entry(entry), command(std::move(command)),
          reason(std::move(reason)) {}

    Operation operation = Operation::read;
    Kind kind = Kind::ok;
    int entry = 0;       // the entry whose command ended the operation; 0 for none or the select
    std::string command; // that command without its CR LF; empty when nothing was sent
    std::string reason;  // why it failed, in words a user can act on; empty when it did not
    Step step = Step::job;
    // Of a verify that found differences: how many entries differ, and the lines that say how.
    std::size_t differing_entries = 0;
    std::vector<std::string> differences;

    bool ok() const { return kind == Kind::ok; }
};

// "Reading", "Writing" or "Erasing": the status line while the operation runs.
std::string running_text(Operation operation);

// The status line at the end: "Reading OK", "Writing OK" or "Erase OK" when the operation ended
// OK; "Phone error" when the phone refused a command or an entry could not be sent; "SIM not
// inserted", "SIM locked" or "Wrong PIN" for a card that could not be used; "n differences" for a
// verify that found some; otherwise "Connection error".
std::string status_text(const Operation_Outcome& outcome);

// The outcome that `verdict`, the answer to the command of `entry` (0: the select command), gives
// the operation; `reason` says why when it is no OK.
Operation_Outcome outcome_of(Operation operation, const Verdict& verdict, int entry,
                             std::string reason);

// The outcome of an operation stopped on request before the command of `entry` was sent.
Operation_Outcome stopped_before(Operation operation, int entry);

// The outcome of an operation that found no open port behind `port`: the port's own reason, in
// the words the settings dialog shows for it.
Operation_Outcome port_not_open(Operation operation, const Port_Handle& port);

} // namespace corvane

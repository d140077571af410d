// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/operation_outcome.h"

#include "model/configuration_comparison.h"
#include "model/entry_table.h"

namespace corvane {

// Erase leaves the switch for the last return, so every path returns a text. There is no default,
// which lets a compiler warn of an operation added without a case.
std::string running_text(Operation operation) {
    switch (operation) {
    case Operation::read:
        return "Reading";
    case Operation::write:
        return "Writing";
    case Operation::erase:
        break;
    }
    return "Erasing";
}

// Erase has its own wording at the end, "Erase OK", so running_text cannot supply it as it does
// for "Reading OK". The kinds that break share the last return.
std::string status_text(const Operation_Outcome& outcome) {
    using Kind = Operation_Outcome::Kind;
    switch (outcome.kind) {
    case Kind::ok:
        return outcome.operation == Operation::erase ? "Erase OK"
                                                     : running_text(outcome.operation) + " OK";
    case Kind::refused:
    case Kind::phone_error:
        return "Phone error";
    case Kind::connection_error:
    case Kind::device_gone:
    case Kind::port_not_open:
        break;
    case Kind::stopped:
        return running_text(outcome.operation) + " stopped";
    case Kind::verify_mismatch:
        return difference_count_text(outcome.differing_entries);
    case Kind::sim_absent:
        return "SIM not inserted";
    case Kind::sim_locked:
        return "SIM locked";
    case Kind::pin_refused:
        return "Wrong PIN";
    }
    return "Connection error";
}

// The outcome is filled in as if for a failure, and its kind is then set from the verdict. An OK
// drops the entry, command and reason passed in, so a successful outcome carries none of them.
Operation_Outcome outcome_of(Operation operation, const Verdict& verdict, int entry,
                             std::string reason) {
    using Kind = Operation_Outcome::Kind;
    Operation_Outcome outcome{operation, Kind::ok, entry, verdict.command, std::move(reason)};
    switch (verdict.kind) {
    case Verdict::Kind::ok:
        return {operation, Kind::ok, 0, {}, {}};
    case Verdict::Kind::error:
        outcome.kind = Kind::phone_error;
        break;
    case Verdict::Kind::timed_out:
        // Both cases arrive as a time-out; only the text in device_gone tells a lost device from a
        // silent phone.
        outcome.kind = verdict.device_gone.empty() ? Kind::connection_error : Kind::device_gone;
        break;
    }
    return outcome;
}

// Stopped before entry 85, a write reports 81 to 84 as written and 85 to 96 as not. At the first
// entry there is no finished range to name, and a read changes nothing, so both get the short
// sentence. The numbers 81 and 96 are spelled out in the text and must change along with
// first_entry.
Operation_Outcome stopped_before(Operation operation, int entry) {
    std::string reason = "Stopped before entry " + std::to_string(entry);
    if (operation != Operation::read && entry > first_entry)
        reason += ": entries 81 to " + std::to_string(entry - 1) + " were " +
                  (operation == Operation::write ? "written" : "erased") + ", " +
                  std::to_string(entry) + " to 96 were not";
    return {operation, Operation_Outcome::Kind::stopped, entry, {}, reason + "."};
}

Operation_Outcome port_not_open(Operation operation, const Port_Handle& port) {
    std::string reason = port.failure();
    // A port that gives no failure text gets general advice instead, so the reason is never empty.
    if (reason.empty())
        reason = "No port is open: choose the phone's port in Settings.";
    return {operation, Operation_Outcome::Kind::port_not_open, 0, {}, std::move(reason)};
}

} // namespace corvane

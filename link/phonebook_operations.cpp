// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/phonebook_operations.h"

#include "link/answer_lines.h"
#include "link/failure_reason.h"
#include "link/phonebook_commands.h"
#include "link/sendable_record.h"
#include "model/escaped_text.h"

#include <optional>

namespace corvane {

using Button = Operation_View::Button;

namespace {

// The last line among `lines` that is the phonebook line of `entry`.
std::optional<std::string> line_of_entry(const std::vector<std::string>& lines, int entry) {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (cpbr_location(*line) == entry)
            return *line;
    return std::nullopt;
}

// A phonebook line among `lines` that is neither `entry`'s nor `settled`'s.
std::optional<std::string> line_of_another(const std::vector<std::string>& lines, int entry,
                                           std::optional<int> settled) {
    for (const std::string& line : lines) {
        const auto location = cpbr_location(line);
        if (is_phonebook_line(line) && location != entry && (!settled || location != settled))
            return line;
    }
    return std::nullopt;
}

// A read answered with another location's line only: the entry asked for got no answer of its
// own, and taking it for empty would let a comparison match a file that expects an empty entry.
Operation_Outcome unanswered_entry(const Verdict& verdict, int entry, const std::string& line) {
    Operation_Outcome outcome;
    outcome.operation = Operation::read;
    outcome.kind = Operation_Outcome::Kind::connection_error;
    outcome.entry = entry;
    outcome.command = verdict.command;
    outcome.reason = "No answer of its own to " + verdict.command + " (entry " +
                     std::to_string(entry) + "): the phone sent the phonebook line " +
                     escaped_text(line) + ", which is not of location " + std::to_string(entry) +
                     ".";
    return outcome;
}

} // namespace

Phonebook_Operations::Phonebook_Operations(At_Exchange& exchange, Event_Pump& pump,
                                           Config_Record& record, Operation_View& view)
    : m_exchange(exchange), m_pump(pump), m_record(record), m_view(view) {}

std::string Phonebook_Operations::pin_state() {
    const Verdict verdict = m_exchange.ask(pin_query_command());
    const std::string text = pin_state_text(verdict, verdict.answer_lines);
    return text.empty() ? text : " " + text;
}

Operation_Outcome Phonebook_Operations::select_phonebook(Operation operation) {
    m_pump.process_pending();
    // Checked after the events: a port chosen meanwhile counts.
    if (!m_exchange.port().is_open())
        return port_not_open(operation, m_exchange.port());
    // No verdict is taken before the alignment point: an answer still on its way for an earlier
    // command, of this program or another, would pass for the select command's. A phone that
    // refuses the alignment line goes on to the select command all the same.
    const Verdict aligned = m_exchange.align();
    if (aligned.kind == Verdict::Kind::timed_out)
        return outcome_of(operation, aligned, 0, failure_reason(aligned, alignment_step));
    const Verdict verdict = m_exchange.send(select_sim_phonebook_command());
    std::string reason = failure_reason(verdict, "select the SIM phonebook");
    if (verdict.kind == Verdict::Kind::error)
        reason += pin_state();
    return outcome_of(operation, verdict, 0, std::move(reason));
}

namespace {

Operation_Outcome entry_outcome(Operation operation, const Verdict& verdict, int entry) {
    return outcome_of(operation, verdict, entry,
                      failure_reason(verdict, "entry " + std::to_string(entry)));
}

} // namespace

// The frame shared by the three operations; entry_step(n) runs the command of entry n and gives
// its outcome, and the operation goes on while that is OK.
template <class Entry_Step>
Operation_Outcome Phonebook_Operations::run(Operation operation, Entry_Step entry_step) {
    m_view.set_button_enabled(Button::read, false);
    m_view.set_button_enabled(Button::write, false);
    m_view.set_button_enabled(Button::erase, false);
    m_view.set_status_text(running_text(operation));
    m_view.set_progress(0);
    Operation_Outcome outcome = select_phonebook(operation);
    for (int n = first_entry; n <= last_entry && outcome.ok(); ++n)
        outcome =
            m_stop_requested && m_stop_requested() ? stopped_before(operation, n) : entry_step(n);
    m_exchange.restore_echo();
    m_view.show_outcome(outcome);
    m_view.beep();
    m_view.set_button_enabled(Button::write, true);
    m_view.set_button_enabled(Button::read, true);
    m_view.set_button_enabled(Button::erase, true);
    return outcome;
}

Operation_Outcome Phonebook_Operations::Read_SIM() {
    // An entry the phone answered with OK alone: empty, unless its phonebook line still trails
    // the OK, which some phones send that way. It is settled by the next command's answer.
    std::optional<int> answered_alone;
    bool lines_trail = false;
    // The entry whose trailing line the current answer brought, if any.
    std::optional<int> settled;
    auto take_trailing = [&](const std::vector<std::string>& lines) {
        if (!answered_alone)
            return;
        if (auto line = line_of_entry(lines, *answered_alone)) {
            m_record.assign(*answered_alone, cpbr_value(*line));
            settled = answered_alone;
            answered_alone.reset();
            lines_trail = true;
        }
    };
    auto settle_as_empty = [&] {
        if (answered_alone)
            m_record.assign(*answered_alone, "");
        answered_alone.reset();
    };
    return run(Operation::read, [&](int n) {
        m_view.set_progress(n - first_entry);
        m_pump.process_pending();
        const Verdict verdict = m_exchange.send(read_entry_command(n));
        settled.reset();
        take_trailing(verdict.trailing_lines);
        take_trailing(verdict.answer_lines);
        settle_as_empty();
        if (!verdict.ok())
            return entry_outcome(Operation::read, verdict, n);
        // A program assignment: the field's rule runs, and an error it raises is shown while the
        // read goes on with the next entry.
        if (auto line = line_of_entry(verdict.answer_lines, n))
            m_record.assign(n, cpbr_value(*line));
        else if (auto other = line_of_another(verdict.answer_lines, n, settled))
            return unanswered_entry(verdict, n, *other);
        else
            answered_alone = n;
        if (n == last_entry) {
            // No next command will bring the last entry's trailing line: wait for it here, where
            // this phone has shown that it sends such lines.
            if (answered_alone && lines_trail)
                take_trailing(m_exchange.await_phonebook_line(n));
            settle_as_empty();
        }
        return entry_outcome(Operation::read, verdict, n);
    });
}

Operation_Outcome Phonebook_Operations::Write_SIM() {
    // Nothing is sent unless every entry can be: a refusal half-way would leave the SIM mixed.
    if (auto reason = why_record_unsendable(m_record))
        return {Operation::write, Operation_Outcome::Kind::refused, 0, {}, std::move(*reason)};
    return run(Operation::write, [&](int n) {
        // Each field is read just before its own command, so edits made meanwhile count.
        std::string value = m_record.entry(n);
        m_view.set_progress(n - first_entry);
        if (unsendable_byte(value))
            return Operation_Outcome{Operation::write,
                                     Operation_Outcome::Kind::refused,
                                     n,
                                     {},
                                     "Entry " + std::to_string(n) +
                                         " holds a character that cannot be sent to the phone"};
        m_pump.process_pending();
        return entry_outcome(Operation::write, m_exchange.send(write_entry_command(n, value)), n);
    });
}

Operation_Outcome Phonebook_Operations::Erase_SIM() {
    return run(Operation::erase, [this](int n) {
        m_view.set_progress(n - first_entry);
        m_pump.process_pending();
        return entry_outcome(Operation::erase, m_exchange.send(erase_entry_command(n)), n);
    });
}

} // namespace corvane

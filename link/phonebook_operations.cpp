#include "link/phonebook_operations.h"

#include "link/answer_lines.h"
#include "link/failure_reason.h"
#include "link/phonebook_commands.h"
#include "link/sendable_record.h"
#include "model/error.h"

#include <optional>

namespace corvane {

using Button = Operation_View::Button;

namespace {

// The last line among `lines` that is the phonebook line of `entry`.
std::optional<std::string> line_of_entry(const std::vector<std::string>& lines, int entry) {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (CPBR_location(*line) == entry)
            return *line;
    return std::nullopt;
}

} // namespace

Phonebook_Operations::Phonebook_Operations(At_Exchange& exchange, Event_Pump& pump,
                                           Config_Record& record, Operation_View& view)
    : exchange_(exchange), pump_(pump), record_(record), view_(view) {}

Verdict Phonebook_Operations::send(std::string command) {
    exchange_.Command_Text = std::move(command);
    return exchange_.Send_Command();
}

std::string Phonebook_Operations::pin_state() {
    const Verdict verdict = send(pin_query_command());
    const std::string text = pin_state_text(verdict, exchange_.Answer_Lines);
    return text.empty() ? text : " " + text;
}

// The frame shared by the three operations; entry_step(n) runs the command of entry n and gives
// its verdict, and the operation goes on while that is OK. A verdict with no command is a refusal
// whose reason the operation raises itself.
template <class Entry_Step>
bool Phonebook_Operations::run(const Texts& texts, Entry_Step entry_step) {
    view_.set_button_enabled(Button::read, false);
    view_.set_button_enabled(Button::write, false);
    view_.set_button_enabled(Button::erase, false);
    view_.set_status_text(texts.running);
    view_.set_detail_text("");
    view_.set_progress(0);
    exchange_.Command_Text = select_sim_phonebook_command();
    pump_.process_pending();
    Verdict verdict = exchange_.Send_Command();
    std::string detail;
    if (verdict.ok()) {
        for (int n = first_entry; n <= last_entry && verdict.ok(); ++n) {
            verdict = entry_step(n);
            if (!verdict.ok() && !verdict.command.empty())
                detail = failure_reason(verdict, "entry " + std::to_string(n));
        }
    } else {
        detail = failure_reason(verdict, "select the SIM phonebook");
        if (verdict.kind == Verdict::Kind::error)
            detail += pin_state();
    }
    switch (verdict.kind) {
    case Verdict::Kind::ok:
        view_.set_status_text(texts.done);
        break;
    case Verdict::Kind::error:
        view_.set_status_text("Phone error");
        break;
    case Verdict::Kind::timed_out:
        view_.set_status_text("Connection error");
        break;
    }
    view_.set_detail_text(detail);
    view_.beep();
    view_.set_button_enabled(Button::write, true);
    view_.set_button_enabled(Button::read, true);
    view_.set_button_enabled(Button::erase, true);
    return verdict.ok();
}

bool Phonebook_Operations::Read_SIM() {
    // An entry the phone answered with OK alone: empty, unless its phonebook line still trails
    // the OK, which some phones send that way. It is settled by the next command's answer.
    std::optional<int> answered_alone;
    bool lines_trail = false;
    auto take_trailing = [&](const std::vector<std::string>& lines) {
        if (!answered_alone)
            return;
        if (auto line = line_of_entry(lines, *answered_alone)) {
            record_.assign(*answered_alone, CPBR_value(*line));
            answered_alone.reset();
            lines_trail = true;
        }
    };
    auto settle_as_empty = [&] {
        if (answered_alone)
            record_.assign(*answered_alone, "");
        answered_alone.reset();
    };
    return run({"Reading", "Reading OK"}, [&](int n) {
        exchange_.CPBR_Line.clear();
        exchange_.Command_Text = read_entry_command(n);
        view_.set_progress(n - first_entry);
        pump_.process_pending();
        const Verdict verdict = exchange_.Send_Command();
        take_trailing(exchange_.Trailing_Lines);
        take_trailing(exchange_.Answer_Lines);
        settle_as_empty();
        if (!verdict.ok())
            return verdict;
        // A program assignment: the field's rule runs, and an error it raises is shown while the
        // read goes on with the next entry. A phonebook line of another location sets nothing.
        if (auto line = line_of_entry(exchange_.Answer_Lines, n))
            record_.assign(n, CPBR_value(*line));
        else
            answered_alone = n;
        if (n == last_entry) {
            // No next command will bring the last entry's trailing line: wait for it here, where
            // this phone has shown that it sends such lines.
            if (answered_alone && lines_trail && exchange_.Await_Phonebook_Line(n))
                take_trailing(exchange_.Trailing_Lines);
            settle_as_empty();
        }
        return verdict;
    });
}

bool Phonebook_Operations::Write_SIM() {
    // Nothing is sent unless every entry can be: a refusal half-way would leave the SIM mixed.
    check_record_sendable(record_);
    std::optional<int> refused;
    const bool written = run({"Writing", "Writing OK"}, [&](int n) {
        // Each field is read just before its own command, so edits made meanwhile count.
        std::string value = record_.entry(n);
        view_.set_progress(n - first_entry);
        if (unsendable_byte(value)) {
            refused = n;
            exchange_.Got_OK = exchange_.Timed_Out = false;
            exchange_.Got_ERROR = true;
            return Verdict{Verdict::Kind::error, {}, {}, 0, {}};
        }
        exchange_.Command_Text = write_entry_command(n, value);
        pump_.process_pending();
        return exchange_.Send_Command();
    });
    if (refused)
        throw Error("Entry " + std::to_string(*refused) +
                    " holds a character that cannot be sent to the phone");
    return written;
}

bool Phonebook_Operations::Erase_SIM() {
    return run({"Erasing", "Erase OK"}, [this](int n) {
        exchange_.Command_Text = erase_entry_command(n);
        view_.set_progress(n - first_entry);
        pump_.process_pending();
        return exchange_.Send_Command();
    });
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/sim_session.h"

#include "link/failure_reason.h"
#include "link/phonebook_operations.h"
#include "link/qt_event_pump.h"
#include "link/qt_phone_link.h"
#include "link/sim_copy_read.h"
#include "model/configuration_comparison.h"
#include "storage/sim_backups.h"

namespace corvane {

namespace {

// A verdict of a command that carried the PIN, told without it: the command named as `shown`, and
// none of the lines exchanged, which hold the PIN and its echo.
Verdict without_pin(Verdict verdict, const std::string& shown) {
    // The verdict came in by value, so the caller's own copy still holds the command and its
    // lines.
    verdict.command = shown;
    verdict.last_lines.clear();
    verdict.answer_lines.clear();
    verdict.trailing_lines.clear();
    return verdict;
}

std::string tries_text(int tries) {
    return std::to_string(tries) + (tries == 1 ? " try" : " tries");
}

} // namespace

Port_Handle open_session_port(const Port_Opener& ports, const std::string& port_name,
                              const Port_Settings& settings) {
    try {
        Port_Handle port = ports.Open_Port(port_name, settings.Baud_Rate, settings.Parity);
        // A port that is neither open nor able to say why gets a reason here, so that whoever
        // reports the failure has words for it.
        if (!port.is_open() && port.failure().empty())
            return Port_Handle::failed(port_name + ": the port cannot be opened");
        return port;
    } catch (const Error& e) {
        // An Error from the opener becomes a port that is not open, so callers have one thing to
        // check, is_open(), and need no try block of their own.
        return Port_Handle::failed(e.what());
    }
}

// The port and the view are kept as references, so both must outlive the session.
Sim_Session::Sim_Session(const Port_Handle& port, const Port_Settings& settings,
                         Operation_View& view)
    : m_port(port), m_view(view), m_link(std::make_unique<Qt_Phone_Link>(port, settings)),
      m_pump(std::make_unique<Qt_Event_Pump>()) {}

// Defaulted here and not in the header, which only declares Qt_Phone_Link and Qt_Event_Pump: a
// unique_ptr needs the whole type to delete what it owns.
Sim_Session::~Sim_Session() = default;

void Sim_Session::set_log(Exchange_Log* log) {
    m_link->exchange().set_log(log);
}

void Sim_Session::stop_when(std::function<bool()> stop_requested) {
    // operation() hands this on when a job starts, so set it before the job. An empty function
    // means that nobody asks for a stop.
    m_stop_requested = std::move(stop_requested);
}

Operation_Outcome Sim_Session::operation(Operation operation, Config_Record& record,
                                         Operation_View& view) {
    // Made anew for each job around that job's record and view, while the link and the pump are
    // the session's own and serve one job after another.
    Phonebook_Operations operations(m_link->exchange(), *m_pump, record, view);
    if (m_stop_requested)
        operations.stop_when(m_stop_requested);
    switch (operation) {
    case Operation::write:
        return operations.Write_SIM();
    case Operation::erase:
        return operations.Erase_SIM();
    case Operation::read:
        break;
    }
    return operations.Read_SIM();
}

Operation_Outcome Sim_Session::read(Config_Record& into) {
    return operation(Operation::read, into, m_view);
}

Operation_Outcome Sim_Session::write(Config_Record& from) {
    return operation(Operation::write, from, m_view);
}

Operation_Outcome Sim_Session::erase() {
    // Erase SIM sends no entry's text: the record is only the operation's frame.
    struct No_Errors final : Error_Sink {
        void show_error(const std::string&) override {}
    } no_errors;
    // The sink is declared before the record that is given it, so it is destroyed after the
    // record.
    Config_Record nothing(no_errors);
    return operation(Operation::erase, nothing, m_view);
}

Operation_Outcome Sim_Session::verify(const Main_Form_Model& expected, Main_Form_Model& found) {
    Operation_Outcome outcome = read(found.record());
    if (!outcome.ok())
        return outcome;
    const auto differences = compare_configurations(expected, found);
    if (differences.empty())
        return outcome;
    // The read went well, so its outcome is kept and only turned into a mismatch: the kind, the
    // count and the lines are replaced, the rest stays as the read left it.
    outcome.kind = Operation_Outcome::Kind::verify_mismatch;
    outcome.differing_entries = differences.size();
    outcome.differences = difference_lines(differences);
    return outcome;
}

Operation_Outcome Sim_Session::back_up(Sim_Job change, Error_Sink& errors,
                                       std::optional<std::string>& not_kept) {
    Config_Record copy(errors);
    Operation_Outcome outcome = read_sim_copy(m_link->exchange(), *m_pump, copy, m_view);
    if (!outcome.ok()) {
        // The failed read is told as part of the change it was made for: before an erase it comes
        // back as operation erase at step backup, not as a read.
        outcome.operation = operation_of(change);
        outcome.step = Operation_Outcome::Step::backup;
        return outcome;
    }
    // Assigned only after a good read; when the read fails, not_kept stays as the caller passed
    // it.
    not_kept = back_up_sim(copy);
    return outcome;
}

Verdict Sim_Session::ask(const std::string& command) {
    return m_link->exchange().send(command);
}

Operation_Outcome Sim_Session::begin() {
    // Events already waiting are handled first, so that the check of the port sees what they may
    // have changed.
    m_pump->process_pending();
    if (!m_port.is_open())
        return port_not_open(Operation::read, m_port);
    At_Exchange& exchange = m_link->exchange();
    const Verdict aligned = exchange.align();
    if (aligned.kind == Verdict::Kind::timed_out)
        return outcome_of(Operation::read, aligned, 0, failure_reason(aligned, alignment_step));
    // With numbered errors, an empty slot says so ("SIM not inserted") instead of a bare ERROR.
    const Verdict numbered = ask("AT+CMEE=1\r\n");
    // Only a device that is gone for good ends the session here. Any other failure of this command
    // is passed over, since numbered errors are a help and not a need.
    if (numbered.gone_for_good)
        return outcome_of(Operation::read, numbered, 0,
                          failure_reason(numbered, "ask for numbered errors"));
    return {};
}

Card_Look Sim_Session::look_at_card() {
    Card_Look card;
    // Each question of this look goes through here, those of read_iccid too. The first sign that
    // the device went away is the one kept; a later one does not replace its reason.
    const auto asked = [&](const std::string& command) {
        const Verdict verdict = ask(command);
        if (!verdict.device_gone.empty() && card.device_away.empty()) {
            card.device_away = failure_reason(verdict, "look at the SIM");
            card.gone_for_good = verdict.gone_for_good;
        }
        return verdict;
    };
    const Verdict state = asked(sim_state_command());
    card.state = sim_state_of(state, state.answer_lines);
    if (card.state == Sim_State::locked) {
        card.code = sim_code_of(state.answer_lines);
        card.code_words = pin_state_text(state, state.answer_lines);
    }
    // With no card to identify, the look ends after one question instead of up to four, which
    // matters while an empty slot is watched.
    if (!card.device_away.empty() ||
        (card.state != Sim_State::ready && card.state != Sim_State::locked))
        return card;

    card.iccid = read_iccid(asked);
    // The state and the ICCID must be one card's: when the state (or the code a locked card asks
    // for) has changed by the time the ICCID has come, the card was changed between the
    // questions, and it is looked at again.
    const Verdict again = asked(sim_state_command());
    // Ready before and absent now gives not_known, and so does a locked card that asked for "SIM
    // PIN" and now asks for "SIM PUK". The ICCID already read stays in the result, so callers must
    // check the state before they use it.
    if (sim_state_of(again, again.answer_lines) != card.state ||
        (card.state == Sim_State::locked && sim_code_of(again.answer_lines) != card.code))
        card.state = Sim_State::not_known;
    return card;
}

// Tries AT+CCID first and the EF_ICCID read second. The way of asking is a parameter because
// look_at_card must note a device that goes away, while own_number only needs the answer. Once
// cleared, m_ccid_known stays so for the rest of the session.
template <class Ask> std::optional<std::string> Sim_Session::read_iccid(Ask asked) {
    if (m_ccid_known) {
        const Verdict ccid = asked(iccid_command());
        if (ccid.ok())
            if (auto iccid = iccid_of_ccid_answer(ccid.answer_lines))
                return iccid;
        // A phone that did not answer in time is not asked the second question, which could mean a
        // second wait. A refusal, or an answer without an ICCID, does go on to it.
        if (ccid.kind == Verdict::Kind::timed_out)
            return std::nullopt;
    }
    const Verdict ef = asked(ef_iccid_command());
    auto iccid = ef.ok() ? iccid_of_ef_iccid_answer(ef.answer_lines) : std::nullopt;
    // This phone gives the ICCID only this way: the next card is asked this way at once.
    if (iccid)
        m_ccid_known = false;
    return iccid;
}

std::optional<std::string> Sim_Session::own_number(const Card_Look& card) {
    // A phone that refuses the question leaves the number empty, as a card without one does.
    const Verdict number = ask(own_number_command());
    const std::string found = number.ok() ? own_number_of(number.answer_lines) : std::string();
    // The number must be the card's that was looked at: asked again, the ICCID tells.
    if (read_iccid([this](const std::string& command) { return ask(command); }) != card.iccid)
        return std::nullopt;
    // Reached only when the ICCID read just now equals the one in `card`. A read that fails now,
    // against an ICCID known before, counts as a changed card.
    return found;
}

int Sim_Session::pin_tries_left() {
    const Verdict verdict = ask(pin_tries_command());
    // A refusal, a timeout and an answer without a count all give -1, so callers must test for it
    // before they use the number.
    return (verdict.ok() ? pin_tries_of(verdict.answer_lines) : std::nullopt).value_or(-1);
}

Operation_Outcome Sim_Session::unlock(const Card_Look& card, const std::string& pin) {
    using Kind = Operation_Outcome::Kind;
    // Starts as sim_locked, the outcome for a card that was not tried; it becomes pin_refused only
    // after the PIN has been sent.
    Operation_Outcome outcome{Operation::write, Kind::sim_locked, 0, {}, {}};
    if (card.code != "SIM PIN") {
        outcome.reason = card.code == "SIM PUK"
                             ? "The SIM asks for its PUK: it was not tried, unlock it in a phone"
                             : "The SIM asks for " + card.code + ", which the station never gives";
        return outcome;
    }
    const int tries = pin_tries_left();
    // With a minimum of 3, a card with 2 tries left stops here, and one with 3 goes on and still
    // has 2 after a wrong PIN.
    if (tries >= 0 && tries < min_pin_tries) {
        outcome.reason = "The SIM has only " + tries_text(tries) +
                         " of its PIN left: it was not tried, so that it can never be blocked";
        return outcome;
    }
    const Verdict entered = ask(pin_entry_command(pin));
    if (entered.ok())
        return {Operation::write, Kind::ok, 0, {}, {}};
    // Silence does not tell whether the PIN was taken, so it is reported as a failed exchange and
    // not as a wrong PIN. Outcome and reason are both built from the masked verdict, because the
    // real one holds the PIN.
    if (entered.kind == Verdict::Kind::timed_out)
        return outcome_of(
            Operation::write, without_pin(entered, "AT+CPIN=\"****\""), 0,
            failure_reason(without_pin(entered, "AT+CPIN=\"****\""), "unlock the SIM"));
    // Asked again because the refused try has changed the count: "wrong PIN: 2 tries left" after
    // 3. When the phone gives no count, the reason stays "wrong PIN".
    const int left = pin_tries_left();
    outcome.kind = Kind::pin_refused;
    outcome.reason = "wrong PIN";
    if (left >= 0)
        outcome.reason += ": " + tries_text(left) + " left";
    return outcome;
}

Operation_Outcome Sim_Session::turn_pin_lock_off(const std::string& pin) {
    const Verdict verdict = ask(pin_lock_off_command(pin));
    if (verdict.ok())
        return {Operation::write, Operation_Outcome::Kind::ok, 0, {}, {}};
    // This command carried the PIN as well, so from here on only the masked verdict is used.
    const Verdict named = without_pin(verdict, "AT+CLCK=\"SC\",0,\"****\"");
    return outcome_of(Operation::write, named, 0, failure_reason(named, "turn the PIN lock off"));
}

void Sim_Session::end() {
    m_link->exchange().restore_echo();
}

} // namespace corvane

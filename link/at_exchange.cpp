// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/at_exchange.h"

#include "link/answer_lines.h"
#include "link/phonebook_commands.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <utility>

namespace corvane {

namespace {

// Runs one AT command at a time over the current port and turns the bytes that come back into a
// verdict. transact clears the state of the last command, feeds waiting bytes to the matcher,
// writes the command and enters Read_Answer, which loops over pass until a flag is set. Bytes flow
// from read_one through take, which cuts lines, to take_line, which acts on the fate the matcher
// gives each line. m_phase tells take_line how to treat a line, and the handlers that run during
// the wait share the flags, so Wait admits one wait at a time.
constexpr char CR = '\r';
constexpr char LF = '\n';

// Negative limits print as "0.0 s", and 5000 gives "5.0 s".
std::string seconds(std::int32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::max<std::int32_t>(ms, 0) / 1000.0);
    return text;
}

} // namespace

At_Exchange::At_Exchange(const Port_Handle& port_handle, const Port_Settings& settings,
                         Event_Pump& pump, Tick_Timer& timer1)
    : m_port_handle(port_handle), m_settings(settings), m_pump(pump), m_timer1(timer1) {}

// When this throws, no destructor runs for the refused Wait, so the timer, phase and m_running of
// the wait already under way stay as they are.
At_Exchange::Wait::Wait(At_Exchange& exchange, const char* name) : m_exchange(exchange) {
    // Events are handled during the wait, so a handler could try to start a second command.
    if (m_exchange.m_running)
        throw std::logic_error(std::string(name) +
                               " called while a command is waiting for its answer");
    m_exchange.m_running = true;
}

At_Exchange::Wait::~Wait() {
    m_exchange.m_timer1.set_enabled(false);
    m_exchange.m_running = false;
    m_exchange.m_phase = Phase::waiting;
}

// Strips every CR and LF at the end, so "ATE1\r\n" gives "ATE1", the form the matcher compares
// echoes with.
std::string At_Exchange::command_line() const {
    std::string line = Command_Text;
    while (!line.empty() && (line.back() == CR || line.back() == LF))
        line.pop_back();
    return line;
}

Verdict At_Exchange::send(std::string command) {
    Command_Text = std::move(command);
    return Send_Command();
}

Verdict At_Exchange::Send_Command() {
    return transact(m_settings.Timeout_for_command, Answer_Matcher::Purpose::command);
}

// The flag is cleared first, so an early return after an unanswered ATE1 leaves restore_echo
// nothing to do. An ERROR to either line does not stop the alignment; only a time-out does.
Verdict At_Exchange::align() {
    m_echo_to_restore = false;
    Command_Text = echo_on_command;
    const Verdict echo_on = transact(question_limit, Answer_Matcher::Purpose::echo_on);
    if (echo_on.kind == Verdict::Kind::timed_out)
        return echo_on;
    Command_Text = alignment_command();
    const Verdict aligned = transact(question_limit, Answer_Matcher::Purpose::alignment);
    m_echo_to_restore = aligned.kind != Verdict::Kind::timed_out && !m_matcher.echo_was_on();
    return aligned;
}

void At_Exchange::restore_echo() {
    // std::exchange comes first in the condition, so the request is used up whichever way the call
    // ends, and a second call sends nothing.
    if (!std::exchange(m_echo_to_restore, false) || m_last_timed_out || !m_matcher.echoes())
        return;
    Command_Text = echo_off_command;
    const Verdict verdict = Send_Command();
    if (!verdict.ok() && m_log)
        m_log->note("the phone's echo may still be on: " + verdict.command + " got " +
                    (verdict.final_line.empty() ? "no answer" : verdict.final_line));
}

Verdict At_Exchange::ask(std::string command) {
    Command_Text = std::move(command);
    return transact(question_limit, Answer_Matcher::Purpose::command);
}

Verdict At_Exchange::transact(std::int32_t limit, Answer_Matcher::Purpose purpose) {
    const Wait wait(*this, purpose == Answer_Matcher::Purpose::command ? "Send_Command" : "align");

    Answer_Limit = limit;
    Got_OK = Got_ERROR = Timed_Out = false;
    Last_Line.clear();
    Line_Buffer.clear();
    Prev_Char.reset();
    Cur_Char.reset();
    answer_lines.clear();
    trailing_lines.clear();
    // Kept so that an echo can undo a CPBR line taken from an earlier command's answer.
    m_cpbr_line_before = CPBR_Line;
    m_final_line.clear();
    // This must come before command_sent and the drain: on a new line it clears the debts, which
    // would otherwise claim the first final lines of another phone.
    learn_line_identity();
    m_matcher.command_sent(command_line(), purpose, now());

    // A device that went away is taken up again if it is back; while it is not, no answer can
    // come, so the command fails at once and owes nothing.
    if (Serial_Line* line = m_port_handle.line(); line && line->gone()) {
        // The early return skips timed_out, so no debt is recorded for a command that was never
        // written.
        if (!line->reconnect()) {
            Timed_Out = m_last_timed_out = true;
            return verdict_of_command();
        }
        // The device that came back owes nothing and may speak another dialect.
        m_matcher.new_line();
    }
    if (Serial_Line* line = m_port_handle.line())
        line->purge_transmit();
    // Draining before the receive purge lets late answers still waiting pay their debts in the
    // matcher.
    if (Serial_Line* line = m_port_handle.line())
        drain(*line);
    if (Serial_Line* line = m_port_handle.line())
        line->purge_receive();
    // With no port the bytes go nowhere, and the wait then runs until Timer1 reports the time-out.
    for (char byte : Command_Text)
        if (Serial_Line* line = m_port_handle.line())
            line->write_byte(byte);
    remember('>', command_line());
    m_phase = Phase::waiting;
    Read_Answer();

    const Verdict verdict = verdict_of_command();
    m_last_timed_out = Timed_Out;
    // The debt lasts three limits, each counted as at least 100 ms: a limit of 5000 gives 15000
    // ms, a limit of 20 gives 300 ms. The 64-bit product keeps a large limit from overflowing. A
    // device that went away owes nothing.
    if (Timed_Out && verdict.device_gone.empty()) {
        const auto lifetime = std::chrono::milliseconds(std::int64_t{debt_lifetime_in_limits} *
                                                        std::max<std::int32_t>(Answer_Limit, 100));
        m_matcher.timed_out(now() + lifetime);
        if (m_log)
            m_log->note("time-out: no answer to " + verdict.command + " within " +
                        seconds(Answer_Limit));
    }
    return verdict;
}

Verdict At_Exchange::verdict_of_command() const {
    Verdict verdict;
    verdict.command = command_line();
    verdict.final_line = m_final_line;
    verdict.limit = Answer_Limit;
    verdict.answer_lines = answer_lines;
    verdict.trailing_lines = trailing_lines;
    if (const Serial_Line* line = m_port_handle.line(); line && Timed_Out) {
        verdict.device_gone = line->gone_reason();
        verdict.gone_for_good = line->gone_for_good();
    }
    if (Timed_Out)
        verdict.last_lines.assign(m_exchanged.begin(), m_exchanged.end());
    verdict.kind = Got_OK      ? Verdict::Kind::ok
                   : Got_ERROR ? Verdict::Kind::error
                               : Verdict::Kind::timed_out;
    return verdict;
}

// The list is not cleared between commands, so the evidence of a time-out can reach back into
// earlier exchanges. Lines are cut to 200 characters.
void At_Exchange::remember(char direction, const std::string& line) {
    if (m_exchanged.size() == evidence_lines)
        m_exchanged.pop_front();
    // The braces build a two-character string, such as "> "; parentheses would select the
    // constructor that takes a count and a character.
    m_exchanged.push_back(std::string{direction, ' '} + line.substr(0, 200));
}

void At_Exchange::learn_line_identity() {
    // Another line may lead to another phone: nothing learnt about the old one holds for it.
    const Serial_Line* line = m_port_handle.line();
    if (line == m_learnt_on)
        return;
    m_learnt_on = line;
    m_matcher.new_line();
}

void At_Exchange::drain(Serial_Line& line) {
    // What came before the command went out is no part of its answer, but it may be the late
    // answer of an earlier one.
    const std::string unread = line.take_unread(line_capacity);
    m_phase = Phase::drained;
    for (char byte : unread)
        take(byte);
    // An unfinished line is dropped and the last characters forgotten, so neither a leftover
    // fragment nor a lone CR can join the first bytes of the new answer.
    Line_Buffer.clear();
    Prev_Char.reset();
    Cur_Char.reset();
}

void At_Exchange::Read_Answer() {
    Elapsed_Time = 0;
    m_timer1.set_enabled(true);
    for (;;) {
        do
            pass();
        while (!verdict() && m_phase != Phase::settling);
        if (m_phase != Phase::settling)
            return;
        settle();
        if (verdict())
            return;
        // Elapsed_Time is not reset, so the time used before the hold still counts, while the
        // settling itself does not, as Timer1 was off.
        m_timer1.set_enabled(true); // the line held was set aside: the wait for the answer goes on
    }
}

At_Exchange::Read At_Exchange::read_one() {
    Serial_Line* line = m_port_handle.line();
    if (!line)
        return Read::nothing;
    if (std::optional<char> byte = line->read_byte()) {
        take(*byte);
        return Read::byte;
    }
    // The loss of the device is looked at only when no byte was read, so what it sent before going
    // away is still taken in.
    return line->gone() ? Read::gone : Read::nothing;
}

void At_Exchange::pass() {
    switch (read_one()) {
    case Read::byte:
        // Pending events are handled after each byte too, so ticks and the window get their turn
        // even while bytes keep coming.
        m_pump.process_pending();
        break;
    case Read::gone:
        Timed_Out = true; // no answer can come from a device that went away
        break;
    case Read::nothing:
        m_pump.wait_for_events();
        break;
    }
}

// Waits for silence after a held final line. It ends with that line as the verdict, with a
// time-out if the device goes away, or with no verdict when an echo sets the line aside and the
// phase returns to waiting.
void At_Exchange::settle() {
    const std::chrono::milliseconds quiet = m_matcher.quiet_spell();
    // Each new byte restarts the quiet spell, and Timer1 is off here, so this caps the restarts:
    // 10 × 50 = 500 ms for a command, 10 × 1000 = 10 s for the alignment line.
    const Clock::time_point give_up = now() + 10 * quiet;
    Clock::time_point quiet_until = now() + quiet;
    while (m_phase == Phase::settling) {
        bool came = false;
        for (Read read; m_phase == Phase::settling && (read = read_one()) != Read::nothing;) {
            if (read == Read::gone) {
                m_phase = Phase::waiting;
                Timed_Out = true;
                return;
            }
            came = true;
        }
        if (m_phase != Phase::settling)
            return;
        const Clock::time_point moment = now();
        if (came)
            quiet_until = moment + quiet;
        if (moment >= quiet_until || moment >= give_up) {
            m_phase = Phase::waiting;
            set_verdict(m_matcher.quiet_spell_passed());
            return;
        }
        // Rounding up matters: with 0.4 ms left, rounding down would ask for a wait of 0 ms and
        // spin until the spell is over.
        m_pump.wait_for_events_at_most(
            std::chrono::ceil<std::chrono::milliseconds>(quiet_until - moment));
    }
}

// Only the pair CR LF ends a line, and neither character is stored. "\r\nOK\r\n" gives an empty
// line and then "OK"; "AT\r\r\n" gives "AT". Bytes over the capacity are dropped, but the line end
// is still recognised.
void At_Exchange::take(char byte) {
    Prev_Char = Cur_Char;
    Cur_Char = byte;
    if (byte != CR && byte != LF && Line_Buffer.size() < line_capacity)
        Line_Buffer += byte;
    if (Prev_Char == CR && Cur_Char == LF) {
        const std::string line = std::move(Line_Buffer);
        Line_Buffer.clear();
        take_line(line);
    }
}

void At_Exchange::take_line(const std::string& line) {
    if (!line.empty())
        remember('<', line);
    // Lines taken in while the held final line waits for its quiet spell come after it.
    if (m_phase == Phase::waiting)
        Last_Line = line;
    // These lines bypass the matcher, so even a final line among them cannot change the verdict. A
    // line without a location gives an empty optional, which equals no number.
    if (m_phase == Phase::trailing) {
        trailing_lines.push_back(line);
        if (cpbr_location(line) == m_awaited_location)
            m_awaited_line_came = true;
        return;
    }
    using Fate = Answer_Matcher::Fate;
    const Answer_Matcher::Taken taken =
        m_phase == Phase::drained ? m_matcher.take_waiting(line) : m_matcher.take(line);
    if (m_log && !taken.note.empty())
        m_log->note(taken.note);
    // Leaving the settling phase makes settle return without a verdict, and Read_Answer then
    // resumes the normal wait.
    if (taken.releases_held && m_phase == Phase::settling)
        m_phase = Phase::waiting;
    switch (taken.fate) {
    case Fate::answer:
        // The size test comes first because compare throws when its start position lies beyond the
        // end, as it would for an empty line.
        if (line.size() >= 5 && line.compare(1, 4, "CPBR") == 0)
            CPBR_Line = line;
        if (!line.empty())
            answer_lines.push_back(line);
        break;
    case Fate::final:
        set_verdict(line);
        break;
    case Fate::held:
        m_timer1.set_enabled(false);
        m_phase = Phase::settling;
        break;
    case Fate::echo:
        // What was taken for the answer before the echo answered earlier commands.
        trailing_lines.insert(trailing_lines.end(), answer_lines.begin(), answer_lines.end());
        answer_lines.clear();
        CPBR_Line = m_cpbr_line_before;
        break;
    case Fate::earlier:
        if (!line.empty())
            trailing_lines.push_back(line);
        break;
    // Such a line appears in neither list of the verdict; it stays only in the evidence and, if it
    // was the final one, in the log note.
    case Fate::owed:
        break;
    }
}

// Whatever is not exactly "OK" counts as an error, so "+CMS ERROR: 5" sets Got_ERROR.
void At_Exchange::set_verdict(const std::string& final_line) {
    m_final_line = final_line;
    if (final_result(final_line) == Final_Result::ok)
        Got_OK = true;
    else
        Got_ERROR = true;
    m_timer1.set_enabled(false);
}

// Answer_Limit is still that of the last command, while Elapsed_Time starts again from 0.
// Line_Buffer is left alone, so a line whose first bytes came during the command is completed
// here.
std::vector<std::string> At_Exchange::await_phonebook_line(int location) {
    const Wait wait(*this, "Await_Phonebook_Line");

    m_phase = Phase::trailing;
    m_awaited_location = location;
    m_awaited_line_came = false;
    m_listening_over = false;
    Elapsed_Time = 0;
    m_timer1.set_enabled(true);
    while (!m_awaited_line_came && !m_listening_over)
        pass();
    if (!m_awaited_line_came)
        return {};
    return trailing_lines;
}

void At_Exchange::Timeout_Tick() {
    const std::int32_t step = m_timer1.interval();
    // The sum stops at the largest 32-bit value, since signed overflow is undefined.
    Elapsed_Time = Elapsed_Time > std::numeric_limits<std::int32_t>::max() - step
                       ? std::numeric_limits<std::int32_t>::max()
                       : Elapsed_Time + step;
    // The limit must be exceeded, not just reached: with a limit of 1000 and ticks of 100, the
    // eleventh tick ends the wait. In the trailing phase Timed_Out stays untouched, because the
    // command already has its verdict.
    if (Elapsed_Time > Answer_Limit) {
        m_timer1.set_enabled(false);
        if (m_phase == Phase::trailing)
            m_listening_over = true;
        else
            Timed_Out = true;
    }
}

} // namespace corvane

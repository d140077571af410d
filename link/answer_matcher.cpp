// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/answer_matcher.h"

#include "link/answer_lines.h"

namespace corvane {

namespace {

bool is_final(const std::string& line) {
    return final_result(line) != Final_Result::none;
}

} // namespace

void Answer_Matcher::new_line() {
    m_echo = Echo::unknown;
    m_debts.clear();
}

void Answer_Matcher::command_sent(std::string command, Purpose purpose, Clock::time_point now) {
    m_command = std::move(command);
    m_purpose = purpose;
    m_aligned = false;
    m_echo_seen = false;
    m_held.reset();
    if (purpose == Purpose::echo_on) {
        m_echo_on_command = m_command;
        m_echo_was_on = false;
    }
    while (!m_debts.empty() && m_debts.front().forgiven_at <= now)
        m_debts.pop_front();
}

std::string Answer_Matcher::release_held(const std::string& why) {
    if (!m_held)
        return {};
    const std::string note = "set aside: " + *m_held + " (" + why + ")";
    m_held.reset();
    return note;
}

Answer_Matcher::Taken Answer_Matcher::hold(const std::string& line, std::string note) {
    m_held = line;
    return {Fate::held, std::move(note)};
}

void Answer_Matcher::notice_echo_on(const std::string& line) {
    // The echo of ATE1 may come late, behind the answers of earlier commands, even after ATE1's
    // wait has ended: until the alignment is done, it still shows that the phone echoed before.
    if (!m_echo_on_command.empty() && m_purpose != Purpose::command &&
        is_echo_of(line, m_echo_on_command))
        m_echo_was_on = true;
}

Answer_Matcher::Taken Answer_Matcher::take(const std::string& line) {
    notice_echo_on(line);
    switch (m_purpose) {
    case Purpose::alignment:
        return alignment_line(line);
    case Purpose::echo_on:
        return echo_on_line(line);
    case Purpose::command:
        break;
    }
    return command_line(line);
}

Answer_Matcher::Taken Answer_Matcher::command_line(const std::string& line) {
    if (is_echo_of(line, m_command)) {
        m_echo_seen = true;
        m_echo = Echo::echoes;
        const bool held = m_held.has_value();
        return {Fate::echo, release_held("it came before the echo of " + m_command), held};
    }
    if (m_echo == Echo::echoes && !m_echo_seen)
        return earlier(line, "it came before the echo of " + m_command);
    if (!m_debts.empty())
        return earlier(line, "an earlier command was still owed its answer");
    if (!is_final(line))
        return {Fate::answer};
    // Only the echo can overturn the final line held: a later one came after it.
    if (m_held)
        return {Fate::earlier, "set aside: " + line + " (it came after " + *m_held + ")"};
    if (m_echo == Echo::unknown && !m_echo_seen)
        return hold(line);
    return {Fate::final};
}

Answer_Matcher::Taken Answer_Matcher::echo_on_line(const std::string& line) {
    // Its verdict tells nothing (the next line's echo is what counts), so the first final line
    // ends the wait; its own echo, if it comes, tells how the echo was found.
    if (is_echo_of(line, m_command)) {
        m_echo_seen = true;
        return {Fate::echo};
    }
    if (!m_echo_seen && !m_debts.empty())
        return earlier(line, "an earlier command was still owed its answer");
    return {is_final(line) ? Fate::final : Fate::answer};
}

Answer_Matcher::Taken Answer_Matcher::alignment_line(const std::string& line) {
    if (m_aligned)
        return {is_final(line) ? Fate::final : Fate::answer};
    if (is_echo_of(line, m_command)) {
        // Nobody but this program could have caused this echo: everything before it answered
        // earlier commands, of this program or another one.
        m_aligned = true;
        m_echo_seen = true;
        m_echo = Echo::echoes;
        m_debts.clear();
        const bool held = m_held.has_value();
        return {Fate::echo, release_held("it came before the echo of " + m_command), held};
    }
    if (!m_debts.empty())
        return earlier(line, "an earlier command was still owed its answer");
    if (is_final(line))
        return hold(line, release_held("another final line came after it"));
    if (line.empty())
        return {Fate::earlier};
    return {Fate::earlier,
            "set aside: " + line + " (it came before the echo of " + m_command + ")"};
}

Answer_Matcher::Taken Answer_Matcher::take_waiting(const std::string& line) {
    notice_echo_on(line);
    return earlier(line, "it came before the command was sent");
}

Answer_Matcher::Taken Answer_Matcher::earlier(const std::string& line, const std::string& why) {
    const bool final = is_final(line);
    if (final && !m_debts.empty()) {
        const std::string note = "late answer to " + m_debts.front().command + ": " + line;
        m_debts.pop_front();
        return {Fate::owed, note};
    }
    if (!m_debts.empty())
        return {Fate::owed}; // a line of the answer still owed
    return {Fate::earlier, final ? "set aside: " + line + " (" + why + ")" : std::string()};
}

std::string Answer_Matcher::quiet_spell_passed() {
    // Only the alignment line holds a final line without knowing the echo: after it, the phone is
    // taken not to echo; for a command, the quiet spell shows that no echo follows.
    if (m_purpose == Purpose::alignment)
        m_debts.clear();
    m_echo = Echo::silent;
    std::string line = m_held.value_or(std::string());
    m_held.reset();
    return line;
}

void Answer_Matcher::timed_out(Clock::time_point forgiven_at) {
    if (m_debts.size() == most_debts)
        m_debts.pop_front();
    m_debts.push_back({m_command, forgiven_at});
}

} // namespace corvane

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

void Answer_Matcher::command_sent(std::string command, bool aligning, Clock::time_point now) {
    m_command = std::move(command);
    m_aligning = aligning;
    m_aligned = false;
    m_echo_seen = false;
    m_held.reset();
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

Answer_Matcher::Taken Answer_Matcher::take(const std::string& line) {
    if (m_aligning && m_aligned)
        return {is_final(line) ? Fate::final : Fate::answer};
    if (is_echo_of(line, m_command)) {
        m_echo_seen = true;
        if (!m_aligning)
            m_echo = Echo::echoes;
        const bool held = m_held.has_value();
        return {Fate::echo, release_held("it came before the echo of " + m_command), held};
    }
    if (m_aligning)
        return alignment_line(line);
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

Answer_Matcher::Taken Answer_Matcher::alignment_line(const std::string& line) {
    if (line.starts_with("+CPBS:")) {
        // The answer to the question: everything before it answered earlier commands.
        m_aligned = true;
        m_echo = m_echo_seen ? Echo::echoes : Echo::silent;
        m_debts.clear();
        const bool held = m_held.has_value();
        return {Fate::answer, release_held("it came before the answer to " + m_command), held};
    }
    if (m_echo_seen && is_final(line)) {
        // After the question's own echo: its answer, though without the line it asks for.
        m_echo = Echo::echoes;
        m_debts.clear();
        return {Fate::final};
    }
    if (final_result(line) != Final_Result::error)
        return earlier(line, "it came before the answer to " + m_command);
    // A refusal may be the question's own: held until the line has stayed quiet.
    return hold(line, release_held("another refusal came after it"));
}

Answer_Matcher::Taken Answer_Matcher::take_waiting(const std::string& line) {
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
    if (m_aligning)
        m_debts.clear();
    else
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

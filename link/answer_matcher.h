// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace corvane {

// Which command each line from the phone belongs to. Fed line by line, it knows nothing of bytes,
// ports or timers: the AT exchange tells it when a command goes out, when a command waited out its
// limit and when a quiet spell has passed, and it says what each line is.
//
// Its rules:
// - A phone answers its commands in order. A command that waited out its limit still owes its
//   answer (a debt), for a while: the next final lines pay the debts first, oldest first.
// - Lines that were waiting before a command went out belong to earlier commands.
// - Where the phone echoes, the echo marks where the current command's answer begins: lines before
//   it belong to earlier commands. Whether the phone echoes is learnt on each line (opening) of a
//   port: until it is known, a final line with no echo before it is held until a quiet spell shows
//   that no echo follows it.
// - The alignment line carries a value chosen afresh for it, and the phone's echo is turned on
//   just before it: its echo is something no earlier command and no other program could have
//   caused. Once the echo has come, nothing earlier is owed any more and every line before it
//   belonged to someone else. A phone that does not echo it gets the strongest check there is
//   without an echo: of the final lines that come, the last one before a quiet spell is taken as
//   the line's own, since a phone answers in order and its own answer comes after every earlier
//   one.
// - Turning the echo on (ATE1) tells, by its own echo, whether the phone echoed before.
class Answer_Matcher {
public:
    using Clock = std::chrono::steady_clock;

    enum class Fate {
        answer,  // a line of the current command's answer, before its final line
        final,   // the current command's final line: its verdict
        held,    // a final line that may be the current command's, held for a quiet spell
        echo,    // the current command's echo: the lines taken as its answer before were not
        earlier, // a line of an earlier command's answer, set aside
        owed,    // a line of the answer an earlier command that timed out still owed
    };
    struct Taken {
        Taken(Fate fate, std::string note = {}, bool releases_held = false)
            : fate(fate), note(std::move(note)), releases_held(releases_held) {}

        Fate fate;
        // What a record of the session should say about the line; empty when nothing.
        std::string note;
        // The line held before (if any) is set aside: the wait for the answer goes on.
        bool releases_held = false;
    };

    // No phone owes more answers than this; older debts are forgiven first.
    static constexpr std::size_t most_debts = 16;

    enum class Purpose {
        command,   // a command whose verdict counts
        echo_on,   // ATE1: only whether its own echo came counts
        alignment, // the line with a value chosen afresh: where this run's answers begin
    };

    // Another line (a new opening, another port) may lead to another phone: nothing learnt holds.
    void new_line();
    // `command` (without its CR LF) goes out now. Debts past their time are forgiven first.
    void command_sent(std::string command, Purpose purpose, Clock::time_point now);
    // A line that came after the command went out.
    Taken take(const std::string& line);
    // A line that was waiting before the command went out.
    Taken take_waiting(const std::string& line);
    // The quiet spell after the held line has passed: it is the verdict, and what nothing came to
    // overturn is learnt (the phone does not echo; the phone refused the alignment question).
    std::string quiet_spell_passed();
    // The current command waited out its limit: it owes its answer until `forgiven_at`.
    void timed_out(Clock::time_point forgiven_at);

    const std::optional<std::string>& held() const { return m_held; }
    std::size_t owed_answers() const { return m_debts.size(); }
    // How long the line must stay quiet before the held line counts.
    std::chrono::milliseconds quiet_spell() const {
        return m_purpose == Purpose::alignment ? alignment_quiet : echo_quiet;
    }
    // The phone echoes the commands now, as far as its answers have shown.
    bool echoes() const { return m_echo == Echo::echoes; }
    // The phone echoed ATE1 (the last echo_on command), so its echo was on before.
    bool echo_was_on() const { return m_echo_was_on; }

    static constexpr std::chrono::milliseconds echo_quiet{50};
    static constexpr std::chrono::milliseconds alignment_quiet{1000};

private:
    enum class Echo { unknown, echoes, silent };
    struct Debt {
        std::string command;
        Clock::time_point forgiven_at;
    };

    void notice_echo_on(const std::string& line);
    Taken alignment_line(const std::string& line);
    Taken echo_on_line(const std::string& line);
    Taken command_line(const std::string& line);
    Taken earlier(const std::string& line, const std::string& why);
    Taken hold(const std::string& line, std::string note = {});
    // Sets the held line aside, with a note that says why.
    std::string release_held(const std::string& why);

    Echo m_echo = Echo::unknown;
    std::deque<Debt> m_debts;
    std::string m_command;
    std::string m_echo_on_command; // the last ATE1 sent
    Purpose m_purpose = Purpose::command;
    bool m_aligned = false; // the alignment line's echo has come
    bool m_echo_seen = false;
    bool m_echo_was_on = false;
    std::optional<std::string> m_held;
};

} // namespace corvane

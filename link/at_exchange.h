// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/answer_matcher.h"
#include "link/event_pump.h"
#include "link/exchange_log.h"
#include "link/port_handle.h"
#include "model/port_settings.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// How one command ended, as Send_Command returns it.
struct Verdict {
    enum class Kind { ok, error, timed_out };
    Kind kind = Kind::timed_out;
    std::string command;        // the command line without its CR LF
    std::string final_line;     // the phone's line that ended the wait; empty after a time-out
    std::int32_t limit = 0;     // the answer limit the command had, in milliseconds
    std::string device_gone;    // why no answer could come: the device went away
    bool gone_for_good = false; // and cannot come back at its path
    // After a time-out: the last lines that went over the wire, oldest first, each marked "> "
    // (sent) or "< " (received), the evidence of what the phone did instead of answering.
    std::vector<std::string> last_lines;
    // The lines of the command's own answer before the final one (empty lines left out), and the
    // lines that came before its own answer and were owed to no earlier command (the tail of the
    // answer before, sent after its final line).
    std::vector<std::string> answer_lines;
    std::vector<std::string> trailing_lines;

    bool ok() const { return kind == Kind::ok; }
};

// One AT command and its answer: the command goes out byte by byte, the answer is taken in byte
// by byte and cut into lines at CR LF, and the wait ends on a final line ("OK", "ERROR",
// "+CME ERROR: n" or "+CMS ERROR: n"), or when the ticks of Timer1 have added up to more than the
// answer limit. While it waits, every event of the program is handled, so the window stays alive
// and the port may be replaced; a pass that found no byte sleeps until the next event.
//
// A verdict belongs to the command that was sent: which command each line belongs to is the
// Answer_Matcher's to say (owed answers, the echo, the alignment answer, the quiet spell); the
// exchange tells it when commands go out, time out and when the line has stayed quiet.
//
// A caller hands the command line to send() or ask() and has everything of the answer in the
// verdict they return. Send_Command and the flags below are the same exchange for a caller that
// sets Command_Text itself and reads the flags while it runs.
class At_Exchange {
public:
    using Clock = std::chrono::steady_clock;

    // port_handle: the program's port variable, looked at afresh for every byte.
    // settings: its Timeout_for_command is the answer limit, taken when a command starts.
    // timer1: its ticks must reach Timeout_Tick.
    At_Exchange(const Port_Handle& port_handle, const Port_Settings& settings, Event_Pump& pump,
                Tick_Timer& timer1);

    // `command`, its CR LF included, with the answer limit of the settings.
    Verdict send(std::string command);
    Verdict Send_Command();
    void Timeout_Tick();

    // The alignment point of an operation: turns the phone's echo on (ATE1), then sends a line
    // that carries a value chosen afresh (alignment_command), whose echo no earlier run and no
    // other program could have caused. A phone answers in order, so everything before that echo
    // answered earlier commands: it is set aside and nothing is owed any more. Each waits up to
    // question_limit. A phone that does not echo even then is aligned by the last final line
    // before a quiet spell (Answer_Matcher::alignment_quiet). The verdict is the line's, or ATE1's
    // when that got no answer; an answer that came, OK or refusal, aligns.
    Verdict align();
    // Leaves the phone's echo as align() found it: a phone that did not echo before and echoes
    // now is sent ATE0. Nothing is sent when the last command got no answer (the phone is not
    // answering, and waiting again would only delay the outcome). Whether the phone took it is
    // noted in the log; the operation's verdicts are all in by then.
    void restore_echo();
    // A question the program adds to the phonebook commands, such as the one about the PIN: its
    // answer only informs, so it may take as long as a slow phone needs (question_limit).
    Verdict ask(std::string command);

    // After an OK, takes in what the phone still sends for the command, until the phonebook line
    // of `location` has come or the answer limit has passed. For a phone that sends its phonebook
    // line after the OK. Gives the lines that came after the command's own answer when that line
    // came among them, else nothing; the verdict stays.
    std::vector<std::string> await_phonebook_line(int location);

    void set_log(Exchange_Log* log) { m_log = log; }
    // The port the commands go to.
    const Port_Handle& port() const { return m_port_handle; }
    // The clock of the quiet spell and of the debts' lifetime.
    std::function<Clock::time_point()> now = [] { return Clock::now(); };

    std::string Command_Text; // the whole command line, its CR LF included
    std::string CPBR_Line;    // the last line of the command's own answer whose characters 2 to 5
                              // are "CPBR"; only its reader empties it
    bool Got_OK = false;
    bool Got_ERROR = false;
    bool Timed_Out = false;
    std::int32_t Answer_Limit = 0; // milliseconds
    std::int32_t Elapsed_Time = 0; // milliseconds, in steps of the timer interval

    // Of the last command: the lines of its own answer before the final one (empty lines left
    // out), and the lines that came before its own answer and were owed to no earlier command
    // (the tail of the answer before, sent after its final line).
    std::vector<std::string> answer_lines;
    std::vector<std::string> trailing_lines;

    const std::string& last_line() const { return Last_Line; }
    // Commands that timed out and whose answers have not come yet.
    std::size_t owed_answers() const { return m_matcher.owed_answers(); }

    // How many lines exchanged a time-out's verdict keeps as its evidence.
    static constexpr std::size_t evidence_lines = 6;
    // A line longer than this can be no answer worth keeping; the bytes beyond are dropped, so a
    // line that never ends cannot eat the memory.
    static constexpr std::size_t line_capacity = 64 * 1024;
    // A command that timed out is owed its answer for this many answer limits after it timed out.
    static constexpr int debt_lifetime_in_limits = 3;
    static constexpr const char* echo_on_command = "ATE1\r\n";
    static constexpr const char* echo_off_command = "ATE0\r\n";
    // The answer limit of the questions the program adds: a slow SIM may take seconds.
    static constexpr std::int32_t question_limit = 5000;

private:
    enum class Phase { drained, waiting, settling, trailing };
    enum class Read { byte, nothing, gone };

    // One wait on the line at a time; Timer1 stops however the wait ends.
    class Wait {
    public:
        Wait(At_Exchange& exchange, const char* name);
        ~Wait();
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;

    private:
        At_Exchange& m_exchange;
    };

    Verdict transact(std::int32_t limit, Answer_Matcher::Purpose purpose);
    void Read_Answer();
    // One step on the line: a byte taken in, nothing there yet, or the device gone.
    Read read_one();
    void pass(); // one pass of the receive loop: a byte taken in, or a sleep until an event
    void settle();
    void drain(Serial_Line& line);
    void take(char byte);
    void take_line(const std::string& line);
    Verdict verdict_of_command() const;
    void learn_line_identity();
    void remember(char direction, const std::string& line);
    void set_verdict(const std::string& final_line);
    bool verdict() const { return Got_OK || Got_ERROR || Timed_Out; }
    std::string command_line() const;

    const Port_Handle& m_port_handle;
    const Port_Settings& m_settings;
    Event_Pump& m_pump;
    Tick_Timer& m_timer1;
    Exchange_Log* m_log = nullptr;
    std::optional<char> Prev_Char;
    std::optional<char> Cur_Char;
    std::string Line_Buffer;
    std::string Last_Line;
    bool m_running = false;

    Phase m_phase = Phase::waiting;
    Answer_Matcher m_matcher;
    const Serial_Line* m_learnt_on = nullptr; // the line the matcher has learnt about
    std::string m_cpbr_line_before;
    std::deque<std::string> m_exchanged; // the last lines sent and received, for the evidence
    std::string m_final_line;
    int m_awaited_location = 0;
    bool m_awaited_line_came = false;
    bool m_listening_over = false;
    bool m_echo_to_restore = false; // align() turned on an echo that was off
    bool m_last_timed_out = false;
};

} // namespace corvane

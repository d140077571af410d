#include "link/at_exchange.h"

#include "link/answer_lines.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace corvane {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// No phone owes more answers than this; older debts are forgiven first.
constexpr std::size_t most_debts = 16;

std::string seconds(std::int32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::max<std::int32_t>(ms, 0) / 1000.0);
    return text;
}

} // namespace

At_Exchange::At_Exchange(const Port_Handle& port_handle, const Port_Settings& settings,
                         Event_Pump& pump, Tick_Timer& timer1)
    : port_handle_(port_handle), settings_(settings), pump_(pump), timer1_(timer1) {}

At_Exchange::Wait::Wait(At_Exchange& exchange, const char* name) : exchange_(exchange) {
    // Events are handled during the wait, so a handler could try to start a second command.
    if (exchange_.running_)
        throw std::logic_error(std::string(name) +
                               " called while a command is waiting for its answer");
    exchange_.running_ = true;
}

At_Exchange::Wait::~Wait() {
    exchange_.timer1_.set_enabled(false);
    exchange_.running_ = false;
    exchange_.phase_ = Phase::waiting;
    exchange_.tentative_.reset();
}

std::string At_Exchange::command_line() const {
    std::string line = Command_Text;
    while (!line.empty() && (line.back() == CR || line.back() == LF))
        line.pop_back();
    return line;
}

Verdict At_Exchange::Send_Command() {
    const Wait wait(*this, "Send_Command");

    Answer_Limit = settings_.Timeout_for_command;
    Got_OK = Got_ERROR = Timed_Out = false;
    Last_Line.clear();
    Line_Buffer.clear();
    Prev_Char.reset();
    Cur_Char.reset();
    Answer_Lines.clear();
    Trailing_Lines.clear();
    CPBR_Line_before_ = CPBR_Line;
    final_line_.clear();
    echo_seen_ = false;
    learn_line_identity();
    forgive_old_debts();

    // A device that went away is taken up again if it is back; while it is not, no answer can
    // come, so the command fails at once and owes nothing.
    if (Serial_Line* line = port_handle_.line(); line && line->gone()) {
        if (!line->reconnect()) {
            Timed_Out = true;
            return verdict_of_command();
        }
        // The device that came back owes nothing and may speak another dialect.
        debts_.clear();
        echo_ = Echo::unknown;
    }
    if (Serial_Line* line = port_handle_.line())
        line->purge_transmit();
    if (Serial_Line* line = port_handle_.line())
        drain(*line);
    if (Serial_Line* line = port_handle_.line())
        line->purge_receive();
    for (char byte : Command_Text)
        if (Serial_Line* line = port_handle_.line())
            line->write_byte(byte);
    phase_ = Phase::waiting;
    Read_Answer();

    const Verdict verdict = verdict_of_command();
    if (Timed_Out && verdict.device_gone.empty()) {
        if (debts_.size() == most_debts)
            debts_.pop_front();
        const auto lifetime = std::chrono::milliseconds(std::int64_t{debt_lifetime_in_limits} *
                                                        std::max<std::int32_t>(Answer_Limit, 100));
        debts_.push_back({verdict.command, now() + lifetime});
        if (log_)
            log_->note("time-out: no answer to " + verdict.command + " within " +
                       seconds(Answer_Limit));
    }
    return verdict;
}

Verdict At_Exchange::verdict_of_command() const {
    Verdict verdict;
    verdict.command = command_line();
    verdict.final_line = final_line_;
    verdict.limit = Answer_Limit;
    if (const Serial_Line* line = port_handle_.line(); line && Timed_Out)
        verdict.device_gone = line->gone_reason();
    verdict.kind = Got_OK      ? Verdict::Kind::ok
                   : Got_ERROR ? Verdict::Kind::error
                               : Verdict::Kind::timed_out;
    return verdict;
}

void At_Exchange::learn_line_identity() {
    // Another line may lead to another phone: nothing learnt about the old one holds for it.
    const Serial_Line* line = port_handle_.line();
    if (line == learnt_on_)
        return;
    learnt_on_ = line;
    echo_ = Echo::unknown;
    debts_.clear();
}

void At_Exchange::forgive_old_debts() {
    const Clock::time_point moment = now();
    while (!debts_.empty() && debts_.front().forgiven_at <= moment)
        debts_.pop_front();
}

void At_Exchange::drain(Serial_Line& line) {
    // What came before the command went out is no part of its answer, but it may be the late
    // answer of an earlier one.
    const std::string unread = line.take_unread(line_capacity);
    phase_ = Phase::drained;
    for (char byte : unread)
        take(byte);
    Line_Buffer.clear();
    Prev_Char.reset();
    Cur_Char.reset();
}

void At_Exchange::Read_Answer() {
    Elapsed_Time = 0;
    timer1_.set_enabled(true);
    for (;;) {
        do
            pass();
        while (!verdict() && phase_ != Phase::settling);
        if (phase_ != Phase::settling)
            return;
        settle();
        if (verdict())
            return;
        timer1_.set_enabled(true); // the echo came after all: the wait for the answer goes on
    }
}

void At_Exchange::pass() {
    std::optional<char> byte;
    Serial_Line* line = port_handle_.line();
    if (line)
        byte = line->read_byte();
    if (byte) {
        take(*byte);
        pump_.process_pending();
    } else if (line && line->gone()) {
        Timed_Out = true; // no answer can come from a device that went away
    } else {
        pump_.wait_for_events();
    }
}

void At_Exchange::settle() {
    const Clock::time_point give_up = now() + 10 * echo_settle;
    Clock::time_point quiet_until = now() + echo_settle;
    while (phase_ == Phase::settling) {
        bool came = false;
        while (phase_ == Phase::settling) {
            Serial_Line* line = port_handle_.line();
            std::optional<char> byte = line ? line->read_byte() : std::nullopt;
            if (!byte && line && line->gone()) {
                phase_ = Phase::waiting;
                Timed_Out = true;
                return;
            }
            if (!byte)
                break;
            take(*byte);
            came = true;
        }
        if (phase_ != Phase::settling)
            return;
        const Clock::time_point moment = now();
        if (came)
            quiet_until = moment + echo_settle;
        if (moment >= quiet_until || moment >= give_up) {
            // No echo followed: this phone does not echo, and the final line was the answer.
            echo_ = Echo::silent;
            phase_ = Phase::waiting;
            const std::string line = *tentative_;
            tentative_.reset();
            set_verdict(line);
            return;
        }
        pump_.wait_for_events_at_most(
            std::chrono::ceil<std::chrono::milliseconds>(quiet_until - moment));
    }
}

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
    // Lines taken in while the held final line waits for its quiet spell come after it.
    if (phase_ == Phase::waiting)
        Last_Line = line;
    if (phase_ == Phase::drained)
        return earlier_line(line, "it came before the command was sent");
    if (phase_ == Phase::trailing) {
        Trailing_Lines.push_back(line);
        if (CPBR_location(line) == awaited_location_)
            awaited_line_came_ = true;
        return;
    }
    if (is_echo_of(line, Command_Text)) {
        echo_seen_ = true;
        echo_ = Echo::echoes;
        // Whatever came before the echo answered earlier commands.
        if (tentative_ && log_)
            log_->note("set aside: " + *tentative_ + " came before the echo of " + command_line());
        Trailing_Lines.insert(Trailing_Lines.end(), Answer_Lines.begin(), Answer_Lines.end());
        Answer_Lines.clear();
        CPBR_Line = CPBR_Line_before_;
        tentative_.reset();
        if (phase_ == Phase::settling)
            phase_ = Phase::waiting;
        return;
    }
    if (echo_ == Echo::echoes && !echo_seen_)
        return earlier_line(line, "it came before the echo of " + command_line());
    if (!debts_.empty())
        return earlier_line(line, "an earlier command was still owed its answer");
    own_line(line);
}

void At_Exchange::earlier_line(const std::string& line, const std::string& why) {
    const bool final = final_result(line) != Final_Result::none;
    if (final && !debts_.empty()) {
        if (log_)
            log_->note("late answer to " + debts_.front().command + ": " + line);
        debts_.pop_front();
        return;
    }
    if (!debts_.empty())
        return; // a line of the answer still owed
    if (!line.empty())
        Trailing_Lines.push_back(line);
    if (final && log_)
        log_->note("set aside: " + line + " (" + why + ")");
}

void At_Exchange::own_line(const std::string& line) {
    if (line.size() >= 5 && line.compare(1, 4, "CPBR") == 0)
        CPBR_Line = line;
    if (final_result(line) == Final_Result::none) {
        if (!line.empty())
            Answer_Lines.push_back(line);
        return;
    }
    if (phase_ == Phase::settling) {
        // Only the echo can overturn the final line held: a later one came after it.
        if (log_)
            log_->note("set aside: " + line + " (it came after " + *tentative_ + ")");
        return;
    }
    if (echo_ == Echo::unknown && !echo_seen_) {
        tentative_ = line;
        timer1_.set_enabled(false);
        phase_ = Phase::settling;
        return;
    }
    set_verdict(line);
}

void At_Exchange::set_verdict(const std::string& final_line) {
    final_line_ = final_line;
    if (final_result(final_line) == Final_Result::ok)
        Got_OK = true;
    else
        Got_ERROR = true;
    timer1_.set_enabled(false);
}

bool At_Exchange::Await_Phonebook_Line(int location) {
    const Wait wait(*this, "Await_Phonebook_Line");

    phase_ = Phase::trailing;
    awaited_location_ = location;
    awaited_line_came_ = false;
    listening_over_ = false;
    Elapsed_Time = 0;
    timer1_.set_enabled(true);
    while (!awaited_line_came_ && !listening_over_)
        pass();
    return awaited_line_came_;
}

void At_Exchange::Timeout_Tick() {
    const std::int32_t step = timer1_.interval();
    Elapsed_Time = Elapsed_Time > std::numeric_limits<std::int32_t>::max() - step
                       ? std::numeric_limits<std::int32_t>::max()
                       : Elapsed_Time + step;
    if (Elapsed_Time > Answer_Limit) {
        timer1_.set_enabled(false);
        if (phase_ == Phase::trailing)
            listening_over_ = true;
        else
            Timed_Out = true;
    }
}

} // namespace corvane

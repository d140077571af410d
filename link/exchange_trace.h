// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/exchange_log.h"

#include <chrono>
#include <ostream>
#include <string>

namespace corvane {

// The record of what went over the wire and what the exchange made of it, to go along with a
// report of a misbehaving modem: one line per command and per answer line, with the time since the
// trace began, every byte outside printable ASCII escaped. Bytes that were waiting when a command
// went out, and so were never taken as its answer, are written as discarded; what the exchange
// decided (a time-out, a line set aside because it belonged to an earlier command) as a note; a
// reopen of a device that went away as one line, whether it worked or not.
//
//     0.412 > AT+CPBR=85\r\n
//     0.415 < +CPBR: 85,"4711",129,""\r\n
//     1.517 ! time-out: no answer to AT+CPBR=86 within 1.0 s
//     1.520 x \r\nOK\r\n   (discarded unread)
//     3.002 * reopened after /dev/ttyUSB0: the device was disconnected
//
// One trace serves every line a program opens in turn (see tracing_line.h), and is the exchange's
// log as well.
class Exchange_Trace final : public Exchange_Log {
public:
    explicit Exchange_Trace(std::ostream& log);
    ~Exchange_Trace() override;
    Exchange_Trace(const Exchange_Trace&) = delete;
    Exchange_Trace& operator=(const Exchange_Trace&) = delete;

    void sent(char byte);
    void received(char byte);
    void discarded(const std::string& bytes);
    void reopen(bool back, const std::string& reason);
    // Writes out what is pending of a line not yet ended, as before a purge or a close.
    void end_received();
    void end_both();

    void note(const std::string& text) override;

    // Every line so far reached the log.
    bool written() const { return !m_log.fail(); }

private:
    struct Pending {
        std::string bytes;
        std::chrono::steady_clock::time_point first;
    };
    void add(Pending& pending, char byte, char direction);
    void flush(Pending& pending, char direction);
    void write_line(std::chrono::steady_clock::time_point at, char mark, const std::string& text);

    std::ostream& m_log;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    Pending m_sent;
    Pending m_received;
};

} // namespace corvane

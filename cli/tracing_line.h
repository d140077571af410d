#pragma once

#include "link/exchange_log.h"
#include "link/port_handle.h"
#include "link/serial_line.h"

#include <chrono>
#include <ostream>
#include <string>

namespace corvane {

// Passes every call on to the port `handle` holds and writes what went over the wire to `log`:
// one line per command and per answer line, with the time since the trace began, and every byte
// outside printable ASCII escaped, so the log can go along with a report of a misbehaving modem.
// Bytes that were waiting when a command went out, and so were never taken as its answer, are
// written as discarded; what the exchange decided (a time-out, a line set aside because it
// belonged to an earlier command) is written as a note.
//
//     0.412 > AT+CPBR=85\r\n
//     0.415 < +CPBR: 85,"4711",129,""\r\n
//     1.517 ! time-out: no answer to AT+CPBR=86 within 1.0 s
//     1.520 x \r\nOK\r\n   (discarded unread)
class Tracing_Line final : public Serial_Line, public Exchange_Log {
public:
    Tracing_Line(const Port_Handle& handle, std::ostream& log);
    ~Tracing_Line() override;

    void purge_transmit() override;
    void purge_receive() override;
    void write_byte(char byte) override;
    std::optional<char> read_byte() override;
    std::string take_unread(std::size_t at_most) override;
    void close() override;
    std::string gone_reason() const override;
    bool gone_for_good() const override;
    // A reopen of a device that went away is written to the log, whether it worked or not.
    bool reconnect() override;
    void on_presence_change(std::function<void()> changed) override;

    void note(const std::string& text) override;

private:
    struct Pending {
        std::string bytes;
        std::chrono::steady_clock::time_point first;
    };
    void add(Pending& pending, char byte, char direction);
    void flush(Pending& pending, char direction);
    void write_line(std::chrono::steady_clock::time_point at, char mark, const std::string& text);

    const Port_Handle& m_handle;
    std::ostream& m_log;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    Pending m_sent;
    Pending m_received;
};

} // namespace corvane

#pragma once

#include "port_handle.h"
#include "serial_line.h"

#include <chrono>
#include <ostream>
#include <string>

namespace corvane {

// Passes every call on to the port `handle` holds and writes what went over the wire to `log`:
// one line per command and per answer line, with the time since the trace began, and every byte
// outside printable ASCII escaped, so the log can go along with a report of a misbehaving modem.
class Tracing_Line final : public Serial_Line {
public:
    Tracing_Line(const Port_Handle& handle, std::ostream& log);
    ~Tracing_Line() override;

    void purge_transmit() override;
    void purge_receive() override;
    void write_byte(char byte) override;
    std::optional<char> read_byte() override;
    void close() override;
    std::string gone_reason() const override;
    // A reopen of a device that went away is written to the log, whether it worked or not.
    bool reconnect() override;
    void on_presence_change(std::function<void()> changed) override;

private:
    struct Pending {
        std::string bytes;
        std::chrono::steady_clock::time_point first;
    };
    void add(Pending& pending, char byte, char direction);
    void flush(Pending& pending, char direction);
    void stamp(std::chrono::steady_clock::time_point when);

    const Port_Handle& handle_;
    std::ostream& log_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    Pending sent_;
    Pending received_;
};

} // namespace corvane

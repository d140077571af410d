// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/exchange_trace.h"
#include "link/port_handle.h"
#include "link/serial_line.h"

#include <memory>
#include <string>

namespace corvane {

// A serial line that passes every call on to the line it wraps and writes what went over the
// wire to a trace (see exchange_trace.h). It owns the line: closing it closes the line, and a
// reopen of a device that went away goes through it and into the trace.
class Tracing_Line final : public Serial_Line {
public:
    Tracing_Line(std::unique_ptr<Serial_Line> line, Exchange_Trace& trace);
    ~Tracing_Line() override;

    void purge_transmit() override;
    void purge_receive() override;
    void write_byte(char byte) override;
    std::optional<char> read_byte() override;
    std::string take_unread(std::size_t at_most) override;
    void close() override;
    std::string gone_reason() const override;
    bool gone_for_good() const override;
    bool reconnect() override;
    void on_presence_change(std::function<void()> changed) override;

private:
    std::unique_ptr<Serial_Line> m_line;
    Exchange_Trace& m_trace;
};

// `port` with its line wrapped in a Tracing_Line when it is open; as it was otherwise (no port,
// or a failed one with its reason).
Port_Handle traced_port(Port_Handle port, Exchange_Trace& trace);

} // namespace corvane

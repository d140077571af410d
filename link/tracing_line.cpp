// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/tracing_line.h"

namespace corvane {

// Records the bytes that pass through a wrapped serial line while that line does the real work.
// Written, read and taken bytes go to the trace as they pass, and purging the receive side,
// closing or destroying the line ends what is still open there. The trace is held by reference and
// must outlive this object, since even the destructor writes to it.
Tracing_Line::Tracing_Line(std::unique_ptr<Serial_Line> line, Exchange_Trace& trace)
    : m_line(std::move(line)), m_trace(trace) {}

Tracing_Line::~Tracing_Line() {
    m_trace.end_both();
}

std::string Tracing_Line::take_unread(std::size_t at_most) {
    std::string bytes = m_line->take_unread(at_most);
    m_trace.discarded(bytes);
    return bytes;
}

void Tracing_Line::purge_transmit() {
    m_line->purge_transmit();
}

void Tracing_Line::purge_receive() {
    // What was left of an earlier answer is thrown away here: it still belongs in the trace.
    m_trace.end_received();
    m_line->purge_receive();
}

void Tracing_Line::write_byte(char byte) {
    // Noted before the write, so the trace has the byte even if the device goes away during it.
    m_trace.sent(byte);
    m_line->write_byte(byte);
}

std::optional<char> Tracing_Line::read_byte() {
    const std::optional<char> byte = m_line->read_byte();
    if (byte)
        m_trace.received(*byte);
    return byte;
}

void Tracing_Line::close() {
    m_trace.end_both();
    m_line->close();
}

std::string Tracing_Line::gone_reason() const {
    return m_line->gone_reason();
}

bool Tracing_Line::gone_for_good() const {
    return m_line->gone_for_good();
}

bool Tracing_Line::reconnect() {
    // A line that is still present is not reopened and leaves no entry in the trace.
    if (!m_line->gone())
        return true;
    // Fetched before reconnect(), because a line that is back may have no reason left to give.
    const std::string reason = m_line->gone_reason();
    const bool back = m_line->reconnect();
    m_trace.reopen(back, reason);
    return back;
}

void Tracing_Line::on_presence_change(std::function<void()> changed) {
    m_line->on_presence_change(std::move(changed));
}

Port_Handle traced_port(Port_Handle port, Exchange_Trace& trace) {
    if (!port.is_open())
        return port;
    return Port_Handle(std::make_unique<Tracing_Line>(port.take_line(), trace));
}

} // namespace corvane

/*
 * Sits between the exchange and the port: each call looks up the line the handle holds at that
 * moment and passes the call on, or does without when there is none. Bytes going through
 * write_byte and read_byte gather in two buffers, one per direction, until a line feed or some
 * other event flushes them as one stamped log line. Notes, discards and reopen attempts are
 * written at once, but after any half-received answer, so that it stands before them in the log.
 */
#include "cli/tracing_line.h"

#include "model/escaped_text.h"

#include <cstdio>

namespace corvane {

Tracing_Line::Tracing_Line(const Port_Handle& handle, std::ostream& log)
    : m_handle(handle), m_log(log) {}

// Bytes that no line feed ever ended are still logged here, so the log stream has to outlive this
// object.
Tracing_Line::~Tracing_Line() {
    flush(m_sent, '>');
    flush(m_received, '<');
}

void Tracing_Line::write_line(std::chrono::steady_clock::time_point at, char mark,
                              const std::string& text) {
    // Whole seconds and the remainder are printed apart: 1517 ms gives 1 and 517, shown as 1.517.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at - m_start).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%5lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    m_log << stamp << ' ' << mark << ' ' << text << '\n';
    m_log.flush();
}

void Tracing_Line::flush(Pending& pending, char direction) {
    if (pending.bytes.empty())
        return;
    // The stamp is when the first byte came, not when the line is written, so a long-pending line
    // can show an earlier time than the one above it.
    write_line(pending.first, direction, escaped_text(pending.bytes));
    pending.bytes.clear();
}

void Tracing_Line::note(const std::string& text) {
    flush(m_received, '<');
    write_line(std::chrono::steady_clock::now(), '!', escaped_text(text));
}

std::string Tracing_Line::take_unread(std::size_t at_most) {
    flush(m_received, '<');
    Serial_Line* line = m_handle.line();
    std::string bytes = line ? line->take_unread(at_most) : std::string();
    if (!bytes.empty())
        write_line(std::chrono::steady_clock::now(), 'x',
                   escaped_text(bytes) + "   (discarded unread)");
    return bytes;
}

void Tracing_Line::add(Pending& pending, char byte, char direction) {
    if (pending.bytes.empty())
        pending.first = std::chrono::steady_clock::now();
    pending.bytes += byte;
    if (byte == '\n')
        flush(pending, direction);
}

void Tracing_Line::purge_transmit() {
    if (Serial_Line* line = m_handle.line())
        line->purge_transmit();
}

void Tracing_Line::purge_receive() {
    // What was left of an earlier answer is thrown away here: it still belongs in the log.
    flush(m_received, '<');
    if (Serial_Line* line = m_handle.line())
        line->purge_receive();
}

void Tracing_Line::write_byte(char byte) {
    // Logged before the port gets the byte, so a command's line stands in the log before its
    // answer can be read.
    add(m_sent, byte, '>');
    if (Serial_Line* line = m_handle.line())
        line->write_byte(byte);
}

std::optional<char> Tracing_Line::read_byte() {
    Serial_Line* line = m_handle.line();
    std::optional<char> byte = line ? line->read_byte() : std::nullopt;
    if (byte)
        add(m_received, *byte, '<');
    return byte;
}

void Tracing_Line::close() {
    flush(m_sent, '>');
    flush(m_received, '<');
    if (Serial_Line* line = m_handle.line())
        line->close();
}

std::string Tracing_Line::gone_reason() const {
    const Serial_Line* line = m_handle.line();
    return line ? line->gone_reason() : std::string();
}

bool Tracing_Line::gone_for_good() const {
    const Serial_Line* line = m_handle.line();
    return line && line->gone_for_good();
}

bool Tracing_Line::reconnect() {
    Serial_Line* line = m_handle.line();
    if (!line || !line->gone())
        return true;
    // Copied before the attempt, so the log can name why the line went whatever reconnect does to
    // it.
    const std::string reason = line->gone_reason();
    const bool back = line->reconnect();
    flush(m_received, '<');
    write_line(std::chrono::steady_clock::now(), '*',
               (back ? "reopened after " : "reopen failed, ") + escaped_text(reason));
    return back;
}

void Tracing_Line::on_presence_change(std::function<void()> changed) {
    if (Serial_Line* line = m_handle.line())
        line->on_presence_change(std::move(changed));
}

} // namespace corvane

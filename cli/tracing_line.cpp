#include "cli/tracing_line.h"

#include "model/escaped_text.h"

#include <cstdio>

namespace corvane {

Tracing_Line::Tracing_Line(const Port_Handle& handle, std::ostream& log)
    : handle_(handle), log_(log) {}

Tracing_Line::~Tracing_Line() {
    flush(sent_, '>');
    flush(received_, '<');
}

void Tracing_Line::write_line(std::chrono::steady_clock::time_point at, char mark,
                              const std::string& text) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at - start_).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%5lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    log_ << stamp << ' ' << mark << ' ' << text << '\n';
    log_.flush();
}

void Tracing_Line::flush(Pending& pending, char direction) {
    if (pending.bytes.empty())
        return;
    write_line(pending.first, direction, escaped_text(pending.bytes));
    pending.bytes.clear();
}

void Tracing_Line::note(const std::string& text) {
    flush(received_, '<');
    write_line(std::chrono::steady_clock::now(), '!', escaped_text(text));
}

std::string Tracing_Line::take_unread(std::size_t at_most) {
    flush(received_, '<');
    Serial_Line* line = handle_.line();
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
    if (Serial_Line* line = handle_.line())
        line->purge_transmit();
}

void Tracing_Line::purge_receive() {
    // What was left of an earlier answer is thrown away here: it still belongs in the log.
    flush(received_, '<');
    if (Serial_Line* line = handle_.line())
        line->purge_receive();
}

void Tracing_Line::write_byte(char byte) {
    add(sent_, byte, '>');
    if (Serial_Line* line = handle_.line())
        line->write_byte(byte);
}

std::optional<char> Tracing_Line::read_byte() {
    Serial_Line* line = handle_.line();
    std::optional<char> byte = line ? line->read_byte() : std::nullopt;
    if (byte)
        add(received_, *byte, '<');
    return byte;
}

void Tracing_Line::close() {
    flush(sent_, '>');
    flush(received_, '<');
    if (Serial_Line* line = handle_.line())
        line->close();
}

std::string Tracing_Line::gone_reason() const {
    const Serial_Line* line = handle_.line();
    return line ? line->gone_reason() : std::string();
}

bool Tracing_Line::reconnect() {
    Serial_Line* line = handle_.line();
    if (!line || !line->gone())
        return true;
    const std::string reason = line->gone_reason();
    const bool back = line->reconnect();
    flush(received_, '<');
    write_line(std::chrono::steady_clock::now(), '*',
               (back ? "reopened after " : "reopen failed, ") + escaped_text(reason));
    return back;
}

void Tracing_Line::on_presence_change(std::function<void()> changed) {
    if (Serial_Line* line = handle_.line())
        line->on_presence_change(std::move(changed));
}

} // namespace corvane

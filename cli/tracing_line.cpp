#include "tracing_line.h"

#include "escaped_text.h"

#include <cstdio>

namespace corvane {

Tracing_Line::Tracing_Line(const Port_Handle& handle, std::ostream& log)
    : handle_(handle), log_(log) {}

Tracing_Line::~Tracing_Line() {
    flush(sent_, '>');
    flush(received_, '<');
}

void Tracing_Line::flush(Pending& pending, char direction) {
    if (pending.bytes.empty())
        return;
    stamp(pending.first);
    log_ << ' ' << direction << ' ' << escaped_text(pending.bytes) << '\n';
    log_.flush();
    pending.bytes.clear();
}

void Tracing_Line::stamp(std::chrono::steady_clock::time_point when) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when - start_).count();
    char text[32];
    std::snprintf(text, sizeof text, "%5lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    log_ << text;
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

} // namespace corvane

namespace corvane {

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
    stamp(std::chrono::steady_clock::now());
    log_ << (back ? " * reopened after " : " * reopen failed, ") << reason << '\n';
    log_.flush();
    return back;
}

void Tracing_Line::on_presence_change(std::function<void()> changed) {
    if (Serial_Line* line = handle_.line())
        line->on_presence_change(std::move(changed));
}

} // namespace corvane

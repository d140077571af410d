#include "tracing_line.h"

#include <cstdio>

namespace corvane {

Tracing_Line::Tracing_Line(const Port_Handle& handle, std::ostream& log)
    : handle_(handle), log_(log) {}

Tracing_Line::~Tracing_Line() {
    flush(sent_, '>');
    flush(received_, '<');
}

std::string Tracing_Line::escaped(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\\')
            text += "\\\\";
        else if (byte >= 0x20 && byte < 0x7F)
            text += c;
        else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        }
    }
    return text;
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
    write_line(pending.first, direction, escaped(pending.bytes));
    pending.bytes.clear();
}

void Tracing_Line::note(const std::string& text) {
    flush(received_, '<');
    write_line(std::chrono::steady_clock::now(), '!', escaped(text));
}

std::string Tracing_Line::take_unread(std::size_t at_most) {
    flush(received_, '<');
    Serial_Line* line = handle_.line();
    std::string bytes = line ? line->take_unread(at_most) : std::string();
    if (!bytes.empty())
        write_line(std::chrono::steady_clock::now(), 'x', escaped(bytes) + "   (discarded unread)");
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

} // namespace corvane

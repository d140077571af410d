// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/exchange_trace.h"

#include "model/escaped_text.h"

#include <cstdio>

namespace corvane {

namespace {

// A PIN never reaches the trace: the quoted values of AT+CPIN= and AT+CLCK="SC", (the PIN, a
// PUK and a new PIN) are written as "****", in what was sent, what came back as its echo and
// what a note quotes of either. A value cut off by the end of the text is masked to its end.
std::string masked_secrets(std::string text) {
    for (const std::string_view start : {"+CPIN=", "+CLCK=\"SC\","}) {
        for (std::size_t at = text.find(start); at != std::string::npos;
             at = text.find(start, at + 1)) {
            std::size_t i = at + start.size();
            // Every quoted value up to the end of the command's arguments.
            while (i < text.size() && text[i] != '\\' && text[i] != ' ') {
                if (text[i] != '"') {
                    ++i;
                    continue;
                }
                const std::size_t close = text.find('"', i + 1);
                const std::size_t end = close == std::string::npos ? text.size() : close;
                text.replace(i + 1, end - i - 1, "****");
                i += 6;
                if (close == std::string::npos)
                    text.resize(std::min(i, text.size()));
            }
        }
    }
    return text;
}

} // namespace

Exchange_Trace::Exchange_Trace(std::ostream& log) : m_log(log) {}

Exchange_Trace::~Exchange_Trace() {
    end_both();
}

void Exchange_Trace::write_line(std::chrono::steady_clock::time_point at, char mark,
                                const std::string& text) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at - m_start).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%5lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    m_log << stamp << ' ' << mark << ' ' << masked_secrets(text) << '\n';
    m_log.flush();
}

void Exchange_Trace::flush(Pending& pending, char direction) {
    if (pending.bytes.empty())
        return;
    write_line(pending.first, direction, escaped_text(pending.bytes));
    pending.bytes.clear();
}

void Exchange_Trace::add(Pending& pending, char byte, char direction) {
    if (pending.bytes.empty())
        pending.first = std::chrono::steady_clock::now();
    pending.bytes += byte;
    if (byte == '\n')
        flush(pending, direction);
}

void Exchange_Trace::sent(char byte) {
    add(m_sent, byte, '>');
}

void Exchange_Trace::received(char byte) {
    add(m_received, byte, '<');
}

void Exchange_Trace::discarded(const std::string& bytes) {
    end_received();
    if (!bytes.empty())
        write_line(std::chrono::steady_clock::now(), 'x',
                   escaped_text(bytes) + "   (discarded unread)");
}

void Exchange_Trace::reopen(bool back, const std::string& reason) {
    end_received();
    write_line(std::chrono::steady_clock::now(), '*',
               (back ? "reopened after " : "reopen failed, ") + escaped_text(reason));
}

void Exchange_Trace::end_received() {
    flush(m_received, '<');
}

void Exchange_Trace::end_both() {
    flush(m_sent, '>');
    flush(m_received, '<');
}

void Exchange_Trace::note(const std::string& text) {
    end_received();
    write_line(std::chrono::steady_clock::now(), '!', escaped_text(text));
}

} // namespace corvane

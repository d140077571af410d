// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::test_support {

// What a trace (see link/exchange_trace.h) says went over the wire, without what depends on
// timing: the times, and where the bytes of each direction were cut into the trace's lines (a
// line of an answer may come in pieces, or the line end of a command may be sent after the
// phone's answer has begun). The search text chosen afresh for each operation's alignment point
// is masked, in the command, in its echo and in the notes.
struct Trace_Conversation {
    std::vector<std::string> commands; // each line sent, without its line end
    std::vector<std::string> answers;  // each line received that is not empty
    // Time-outs, reopens and the lines set aside unread, each with its mark. Line ends set aside
    // alone (the LF of an answer taken at its CR) are timing too.
    std::vector<std::string> notes;
};

namespace trace_detail {

inline std::string unescaped(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char kind = text[++i];
        if (kind == 'r')
            bytes += '\r';
        else if (kind == 'n')
            bytes += '\n';
        else if (kind == 'x' && i + 2 < text.size()) {
            bytes += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            bytes += kind;
    }
    return bytes;
}

inline std::string masked(const std::string& text) {
    static const std::regex search(R"(AT\+CPBF="[^"]*")", std::regex::icase);
    return std::regex_replace(text, search, "AT+CPBF=\"(masked)\"");
}

inline void add_lines(std::vector<std::string>& to, const std::string& bytes) {
    std::string line;
    for (const char byte : bytes + '\n') {
        if (byte != '\r' && byte != '\n') {
            line += byte;
            continue;
        }
        if (!line.empty())
            to.push_back(masked(line));
        line.clear();
    }
}

} // namespace trace_detail

inline Trace_Conversation conversation_of(const std::string& trace) {
    static const std::regex stamped(R"(^ *[0-9]+\.[0-9]{3} (.) (.*)$)");
    Trace_Conversation conversation;
    // Each direction's bytes are joined before they are cut into lines again at their line ends.
    std::string sent, received;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::smatch parts;
        if (!std::regex_match(line, parts, stamped)) {
            conversation.notes.push_back("(not a trace line) " + line);
            continue;
        }
        const char mark = parts[1].str()[0];
        const std::string text = parts[2].str();
        if (mark == '>') {
            sent += trace_detail::unescaped(text);
        } else if (mark == '<') {
            received += trace_detail::unescaped(text);
        } else if (mark == 'x') {
            const std::string_view unread_mark = "   (discarded unread)";
            std::vector<std::string> unread;
            trace_detail::add_lines(
                unread,
                trace_detail::unescaped(text.ends_with(unread_mark)
                                            ? text.substr(0, text.size() - unread_mark.size())
                                            : text));
            for (const std::string& unread_line : unread)
                conversation.notes.push_back("x " + unread_line);
        } else {
            conversation.notes.push_back(mark + (' ' + trace_detail::masked(text)));
        }
    }
    trace_detail::add_lines(conversation.commands, sent);
    trace_detail::add_lines(conversation.answers, received);
    return conversation;
}

} // namespace corvane::test_support

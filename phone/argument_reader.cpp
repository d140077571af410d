// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/argument_reader.h"

namespace corvane {

// A read moves the position only when it succeeds, so after a failure the caller can try another
// form from the same place.
std::optional<int> Argument_Reader::integer() {
    std::size_t end = m_pos;
    int value = 0;
    while (end < m_text.size() && m_text[end] >= '0' && m_text[end] <= '9') {
        // A tenth digit fails the whole read, which keeps the value at 999999999 or less, within a
        // 32-bit int.
        if (end - m_pos == 9)
            return std::nullopt;
        value = value * 10 + (m_text[end] - '0');
        ++end;
    }
    if (end == m_pos)
        return std::nullopt;
    m_pos = end;
    return value;
}

std::optional<std::string> Argument_Reader::quoted() {
    if (m_pos >= m_text.size() || m_text[m_pos] != '"')
        return std::nullopt;
    const std::size_t close = m_text.find('"', m_pos + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    std::string value(m_text.substr(m_pos + 1, close - m_pos - 1));
    m_pos = close + 1;
    return value;
}

bool Argument_Reader::comma() {
    if (m_pos < m_text.size() && m_text[m_pos] == ',') {
        ++m_pos;
        return true;
    }
    return false;
}

std::optional<std::string> only_quoted(std::string_view args) {
    Argument_Reader reader(args);
    auto text = reader.quoted();
    // Text left over refuses the whole: "a",1 gives nothing. Empty arguments pass this test, but
    // quoted() has already failed on them.
    if (!reader.at_end())
        return std::nullopt;
    return text;
}

} // namespace corvane

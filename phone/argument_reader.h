// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Reads the parameters of an AT command, and the lines of a phonebook file that share their
// form: decimal numbers and double-quoted texts separated by commas. A quoted text has no escapes.
class Argument_Reader {
public:
    explicit Argument_Reader(std::string_view text) : m_text(text) {}

    std::optional<int> integer();        // up to nine digits, no sign
    std::optional<std::string> quoted(); // "...", the quotes removed
    bool comma();                        // takes a ',' when one comes next
    bool at_end() const { return m_pos >= m_text.size(); }
    std::string_view rest() const { return m_text.substr(m_pos); }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// The arguments when they are one quoted text and nothing more.
std::optional<std::string> only_quoted(std::string_view args);

} // namespace corvane

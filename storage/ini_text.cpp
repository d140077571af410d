// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/ini_text.h"

#include <stdexcept>

namespace corvane {

namespace {

// The result is a view into the same characters, not a new string; names() depends on that to work
// out positions. A text of blanks only gives an empty view.
std::string_view trim(std::string_view text) {
    constexpr std::string_view blanks = " \t";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool same_name(std::string_view a, std::string_view b) {
    // Only ASCII letters are folded, independent of the locale; other bytes, such as those of
    // UTF-8 letters, must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// The name of a section heading, or nothing when the line is not one. A heading without its ']'
// still begins a section: the name is the rest of the line.
std::optional<std::string_view> section_name(std::string_view content) {
    std::string_view line = trim(content);
    if (!line.starts_with('['))
        return std::nullopt;
    line.remove_prefix(1);
    // Text after the first ']' is ignored: "[ Main ] x" gives "Main". Without a ']', find returns
    // npos and substr takes the whole rest.
    return trim(line.substr(0, line.find(']')));
}

struct Key_Line {
    std::string_view key;
    std::size_t value_start; // where the value begins, after the '=' and the blanks that follow
};

// Blank lines, lines starting with ';', headings and lines without '=' give nothing. The offset
// counts from the start of the untrimmed line, so set() can edit it directly: "  port = 80" gives
// the key "port" and value_start 9. The first '=' splits, so later ones belong to the value.
std::optional<Key_Line> key_line(std::string_view content) {
    std::string_view line = trim(content);
    if (line.empty() || line.starts_with(';') || line.starts_with('['))
        return std::nullopt;
    std::size_t equals = content.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    std::size_t value_start = content.find_first_not_of(" \t", equals + 1);
    return Key_Line{trim(content.substr(0, equals)),
                    value_start == std::string_view::npos ? content.size() : value_start};
}

bool holds_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

// Splits the text into lines that each remember their own ending, so bytes() can give back mixed
// endings unchanged. "a=1\r\nb=2" becomes "a=1" ending in CRLF and "b=2" with an empty ending.
Ini_Text::Ini_Text(std::string_view bytes) {
    constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
    // The mark is held apart from the first line; left there, it would stand before a '[' and hide
    // the heading.
    if (bytes.starts_with(utf8_mark)) {
        m_byte_order_mark = utf8_mark;
        bytes.remove_prefix(utf8_mark.size());
    }
    while (!bytes.empty()) {
        std::size_t newline = bytes.find('\n');
        std::string_view content = bytes.substr(0, newline);
        Line line;
        if (newline == std::string_view::npos) {
            bytes = {};
        } else {
            bytes.remove_prefix(newline + 1);
            bool crlf = content.ends_with('\r');
            if (crlf)
                content.remove_suffix(1);
            line.end = crlf ? "\r\n" : "\n";
        }
        line.content = content;
        m_lines.push_back(std::move(line));
    }
}

std::string Ini_Text::bytes() const {
    std::string result = m_byte_order_mark;
    for (const Line& line : m_lines)
        result += line.content + line.end;
    return result;
}

std::vector<Ini_Text::Name> Ini_Text::names() const {
    std::vector<Name> names;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const std::string_view content = m_lines[i].content;
        std::optional<std::string_view> name = section_name(content);
        if (!name)
            if (const auto key = key_line(content))
                name = key->key;
        // Emptiness is tested before the subtraction, since an empty trimmed view need not point
        // into the line. Lines count from 1 but the byte offset from 0: "  port = 80" as the first
        // line gives 1 and 2.
        if (name && !name->empty())
            names.push_back({i + 1, static_cast<std::size_t>(name->data() - content.data()), *name,
                             section_name(content).has_value()});
    }
    return names;
}

// The span runs from the line below the heading up to, not including, the next heading. For "[a]",
// "x=1", "[b]", section a is {1, 2}. When a name occurs twice, the first section is the one found.
std::optional<Ini_Text::Span> Ini_Text::find_section(std::string_view name) const {
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        auto heading = section_name(m_lines[i].content);
        if (!heading || !same_name(*heading, name))
            continue;
        std::size_t last = i + 1;
        while (last < m_lines.size() && !section_name(m_lines[last].content))
            ++last;
        return Span{i + 1, last};
    }
    return std::nullopt;
}

std::optional<std::size_t> Ini_Text::find_key(Span section, std::string_view key) const {
    for (std::size_t i = section.first; i < section.last; ++i) {
        auto line = key_line(m_lines[i].content);
        if (line && same_name(line->key, key))
            return i;
    }
    return std::nullopt;
}

// A missing section or key gives nothing, while "key=" gives an empty string. A ';' after the
// value is not treated as a comment and stays part of it.
std::optional<std::string> Ini_Text::value(std::string_view section, std::string_view key) const {
    auto span = find_section(section);
    if (!span)
        return std::nullopt;
    auto at = find_key(*span, key);
    if (!at)
        return std::nullopt;
    std::string_view content = m_lines[*at].content;
    return std::string(trim(content.substr(key_line(content)->value_start)));
}

// New lines follow the first ending found in the text; a text with none gets CRLF.
std::string Ini_Text::line_end() const {
    for (const Line& line : m_lines)
        if (!line.end.empty())
            return line.end;
    return "\r\n";
}

void Ini_Text::insert_line(std::size_t at, std::string content) {
    std::string end = line_end();
    // The line before must end, or the new line would run on from it. A lone CR at its end would
    // merge with an LF into one line end and drop out of the line.
    if (at > 0 && m_lines[at - 1].end.empty())
        m_lines[at - 1].end = m_lines[at - 1].content.ends_with('\r') ? "\r\n" : end;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at),
                   Line{std::move(content), end});
}

void Ini_Text::set(std::string_view section, std::string_view key, std::string_view value) {
    // Refuses whatever would not read back as written: section_name() stops at the first ']',
    // key_line() splits at the first '=', and a leading ';' or '[' would make the key line
    // something else. The check runs before any change, so a refused call leaves the text as it
    // was.
    if (trim(section).empty() || holds_line_break(section) || section.find(']') != section.npos ||
        trim(key).empty() || holds_line_break(key) || key.find('=') != key.npos ||
        trim(key).starts_with(';') || trim(key).starts_with('[') || holds_line_break(value))
        throw std::invalid_argument("cannot be written on one INI line");

    std::string key_text = std::string(key) + "=" + std::string(value);
    auto span = find_section(section);
    if (!span) {
        insert_line(m_lines.size(), "[" + std::string(section) + "]");
        insert_line(m_lines.size(), std::move(key_text));
        return;
    }
    if (auto at = find_key(*span, key)) {
        std::string& content = m_lines[*at].content;
        // Only the part from the value on is replaced, so the key's spelling and the blanks around
        // '=' survive: "port = 80" set to 8080 becomes "port = 8080".
        content.replace(key_line(content)->value_start, std::string::npos, value);
        return;
    }
    // A new key goes below the section's last line that is not blank, so blank lines before the
    // next heading stay there. For "[a]", "x=1", "", "[b]" the span is {1, 3} and the key is
    // inserted at 2. With no such line it goes directly under the heading.
    std::size_t after = span->first;
    for (std::size_t i = span->first; i < span->last; ++i)
        if (!trim(m_lines[i].content).empty())
            after = i + 1;
    insert_line(after, std::move(key_text));
}

} // namespace corvane

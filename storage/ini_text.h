// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The text of an INI file, changed a key at a time while every other byte stays as it was:
// comments, blank lines, other sections and keys, and each line's own line end (LF or CR LF).
//
// A section begins at a line "[name]"; a key is a line "name=value" in a section; a line that
// begins with ';' is a comment. Section and key names match without regard to ASCII letter case,
// and blanks around names and values do not count. The first of two equal sections or keys is the
// one read and written. Any bytes at all parse: what is not a section or a key is kept and skipped.
// A UTF-8 byte-order mark at the start is kept but is no part of the first line.
class Ini_Text {
public:
    explicit Ini_Text(std::string_view bytes = {});

    // The value of a key; nothing when the key or its section is absent. An empty value is the
    // empty text, not nothing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Replaces the key's value in place, or adds the key at the end of its section (after its last
    // line that is not blank), or adds the section with the key at the end of the text. New lines
    // take the line end of the text's first line, or CR LF in a text without one. A name or value
    // that cannot stand on one line is refused with std::invalid_argument.
    void set(std::string_view section, std::string_view key, std::string_view value);

    std::string bytes() const;

    // A section heading's or a key's name, as value() and set() match it, and where it stands.
    struct Name {
        std::size_t line;   // from 1
        std::size_t column; // where the name begins in its line, from 0
        std::string_view name;
        bool section;
    };
    // Every heading's and key's name, in the order of the lines; valid while the text is unchanged.
    std::vector<Name> names() const;

private:
    struct Line {
        std::string content;
        std::string end; // "\n", "\r\n", or empty on a last line without one
    };
    struct Span {
        std::size_t first; // the line after the section's heading
        std::size_t last;  // one past the section's last line
    };

    std::optional<Span> find_section(std::string_view name) const;
    std::optional<std::size_t> find_key(Span section, std::string_view key) const;
    void insert_line(std::size_t at, std::string content);
    std::string line_end() const;

    std::string m_byte_order_mark;
    std::vector<Line> m_lines;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_units_typing.h"

#include "model/edit_mask.h"
#include "model/entry_table.h"
#include "model/escaped_text.h"

#include <cstdint>
#include <cstdio>

namespace corvane {

namespace {

// One UTF-8 sequence at the start of `text`: its code point and length, or nothing when it is no
// valid sequence (a stray continuation byte, one cut short, an overlong form, a surrogate, beyond
// U+10FFFF).
struct Code_Point {
    std::uint32_t value;
    std::size_t length;
};
// The text must hold at least one byte, since the lead byte is read before any size check;
// why_no_unit_name calls this only while bytes remain.
std::optional<Code_Point> first_code_point(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return Code_Point{lead, 1};
    // The lead byte alone gives the length; 0x80 to 0xBF are continuation bytes, which cannot
    // start a sequence and come to 0.
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length)
        return std::nullopt;
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // Each later byte adds six more, so C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    std::uint32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return std::nullopt;
        value = value << 6 | (byte(i) & 0x3F);
    }
    // Indexed by length, the least value that needs that many bytes: C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return Code_Point{value, length};
}

std::string code_point_name(std::uint32_t value) {
    switch (value) {
    case 0x00:
        return "NUL";
    case 0x09:
        return "a tab";
    case 0x0A:
        return "a line end (LF)";
    case 0x0D:
        return "a line end (CR)";
    case 0x1B:
        return "ESC";
    case 0x7F:
        return "DEL";
    }
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(value));
    return text;
}

bool is_control(std::uint32_t value) {
    return value < 0x20 || (value >= 0x7F && value <= 0x9F) ||
           (value >= 0x202A && value <= 0x202E) || (value >= 0x2066 && value <= 0x2069);
}

} // namespace

std::optional<std::string> why_no_unit_name(std::string_view name) {
    // Counts code points from 1 for the messages, while `at` counts bytes: a tab after one
    // two-byte letter is character 2 at byte offset 2.
    std::size_t character = 1;
    for (std::size_t at = 0; at < name.size(); ++character) {
        const auto point = first_code_point(name.substr(at));
        if (!point)
            return "the unit's name is not UTF-8 text at its character " +
                   std::to_string(character) + " (byte " + escaped_text(name.substr(at, 1)) +
                   "): save the units file as UTF-8";
        if (is_control(point->value))
            return "the unit's name holds the control character " + code_point_name(point->value) +
                   " as its character " + std::to_string(character) +
                   ": a name is shown in terminals and in the log, and may hold none";
        at += point->length;
    }
    return std::nullopt;
}

std::optional<std::string> why_not_typeable(int entry, std::string_view text) {
    const Edit_Mask mask = Edit_Mask::parse(entry_layout(entry).mask);
    // Checked before the length, so that the size reported below is a count of digits. All before
    // the first bad byte are one-byte digits, so i + 1 is also its character number.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return "\"" + escaped_text(text) + "\": its character " + std::to_string(i + 1) +
                   " is no digit, and the field takes digits only";
    // A '9' among the mask's places makes shorter texts acceptable; without one, the text must
    // fill every place.
    const bool all_required = mask.places.find('9') == std::string::npos;
    if (text.size() > mask.place_count() || (all_required && text.size() < mask.place_count()))
        return "\"" + escaped_text(text) + "\" has " + std::to_string(text.size()) +
               " digits: the field takes " + (all_required ? "exactly " : "at most ") +
               std::to_string(mask.place_count());
    return std::nullopt;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "phone/phonebook.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// A phonebook entry as text, the same in a +CPBR line, in the arguments of AT+CPBW= and in a line
// of a phonebook file:
//   81,"112",129,"N1"
// Written, it always has all four parts. Read, the name, or the type and the name, may be left out
// (the type then follows from the number), and so may the location, which AT+CPBW= takes as the
// first free one.

struct Parsed_Entry {
    // Kept when a later part is at fault: the phone answers for the location before the rest.
    std::optional<int> location;          // none when the text starts with the comma
    std::optional<Phonebook_Entry> entry; // none when the text is no whole entry
    const char* fault = nullptr; // without an entry: what the text lacks where it stops being one
};

// Reads the text as it is: no blanks are skipped, and neither the location nor the entry is
// checked against what a SIM can hold.
Parsed_Entry parse_entry(std::string_view text);
std::string format_entry(int location, const Phonebook_Entry& entry);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The AT command lines of the phonebook operations, each complete with its CR LF.
// A phonebook search for a text chosen afresh at each call: harmless, answered by every phone
// with a phonebook, and its echo is this call's alone.
std::string alignment_command();
std::string select_sim_phonebook_command();
std::string read_entry_command(int entry);
std::string write_entry_command(int entry, std::string_view value);
std::string erase_entry_command(int entry);

// The number in a phonebook read answer: from the fixed position 12 (the entry always has two
// digits) up to the first double quote or the end of the line, NUL bytes left out.
std::string cpbr_value(std::string_view line);

// A byte that would end the quoted number early or the command line itself (a double quote, CR,
// LF or any other control byte, C1 controls 0x80 to 0x9F included), so that the rest of the text
// would reach the phone as a command of its own. The position of the first such byte, if any.
std::optional<std::size_t> unsendable_byte(std::string_view value);

} // namespace corvane

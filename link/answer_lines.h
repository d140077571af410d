// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// What one complete answer line means to the exchange.
enum class Final_Result {
    none,  // an information line, an echo, an unsolicited line or noise: the wait goes on
    ok,    // exactly "OK"
    error, // exactly "ERROR", or an extended error: "+CME ERROR: n" or "+CMS ERROR: n"
};

Final_Result final_result(std::string_view line);

// A line the phone sends back when it echoes `command` (the command line with or without its
// CR LF): the command itself, possibly after noise that had no line end of its own.
bool is_echo_of(std::string_view line, std::string_view command);

// The location of a phonebook read line "+CPBR: n,...": the digits after the colon, blanks
// before them allowed. Nothing when the line has no such number, or one with a leading zero.
std::optional<int> cpbr_location(std::string_view line);

// A phonebook read line "+CPBR:", whatever location it names, if any.
bool is_phonebook_line(std::string_view line);

// The phone's final line in words a user can act on: "+CME ERROR: 11" gives "SIM PIN required".
// Empty for "ERROR", for a code without a known meaning, and for a line that names its meaning
// itself (the verbose form "+CME ERROR: SIM PIN required").
std::string meaning_of_phone_error(std::string_view final_line);

} // namespace corvane

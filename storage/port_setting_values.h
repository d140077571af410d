// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The longest answer limit the settings file may set: a phone that has not answered in an hour
// never will, and a longer limit would hold the port as good as for ever.
inline constexpr std::int32_t longest_answer_limit = 3'600'000;

// Why the port or the answer timer cannot use a value of the settings file, in words that follow
// the key's name ("Baud_Rate \"123\" is no rate a serial port runs at ..."), or nothing when it
// can. Each reader of the value takes the key's default in its place.

// A whole number (as the integer conversion reads it) that is one of the rates serial ports and
// their drivers offer.
std::optional<std::string> why_unusable_baud_rate(std::string_view value);

// A whole number of milliseconds from 1 to longest_answer_limit.
std::optional<std::string> why_unusable_answer_limit(std::string_view value);

// One of the parity words, in their letter case ("None", "No", "Odd", "Even", "Mark", "Space"),
// or empty (no parity).
std::optional<std::string> why_unusable_parity(std::string_view value);

} // namespace corvane

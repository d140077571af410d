// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/port_setting_values.h"

#include "model/integer_text.h"

#include <algorithm>
#include <array>

namespace corvane {

namespace {

// The rates of the POSIX terminal interface and of the Windows communications functions, and
// those the settings dialog lists: a port asked for any other rate runs at one it was not asked
// for, or keeps the one it had, and no phone answers.
constexpr std::array<std::int32_t, 38> baud_rates{
    50,      75,      110,     134,     150,     200,     300,     600,    1200,   1800,
    2400,    4800,    7200,    9600,    14400,   19200,   28800,   38400,  56000,  57600,
    76800,   115200,  128000,  192000,  230400,  256000,  460800,  500000, 576000, 921600,
    1000000, 1152000, 1500000, 2000000, 2500000, 3000000, 3500000, 4000000};

constexpr std::array<std::string_view, 6> parity_words{"None", "No",   "Odd",
                                                       "Even", "Mark", "Space"};

std::string quoted(std::string_view value) {
    return "\"" + std::string(value) + "\"";
}

} // namespace

std::optional<std::string> why_unusable_baud_rate(std::string_view value) {
    const auto rate = parse_integer(value);
    if (rate && std::find(baud_rates.begin(), baud_rates.end(), *rate) != baud_rates.end())
        return std::nullopt;
    return quoted(value) + " is no rate a serial port runs at (such as 9600, 19200 or 115200)";
}

std::optional<std::string> why_unusable_answer_limit(std::string_view value) {
    const auto limit = parse_integer(value);
    if (limit && *limit >= 1 && *limit <= longest_answer_limit)
        return std::nullopt;
    return quoted(value) + " is no whole number of milliseconds from 1 to " +
           std::to_string(longest_answer_limit);
}

std::optional<std::string> why_unusable_parity(std::string_view value) {
    if (value.empty() ||
        std::find(parity_words.begin(), parity_words.end(), value) != parity_words.end())
        return std::nullopt;
    return quoted(value) + " is none of None, Odd, Even, Mark and Space (in that letter case)";
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/config_record.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The longest value a write command may carry. The SIM keeps a phonebook number as BCD digits: 20
// in its own record, and a phone that chains one extension record reports 40 as the number length
// in its answer to "AT+CPBW=?" (the simulated phone does too). Nothing the unit reads comes near
// it (nine digits at most), and a longer value would be refused by the phone part-way through a
// write, after the entries before it were already changed.
inline constexpr std::size_t phonebook_number_limit = 40;

// Why a value cannot go into a phonebook write command, or nothing when it can.
std::optional<std::string> why_unsendable(std::string_view value);

// Names the first entry that cannot be sent and why, or nothing when every entry can. Write SIM
// asks before the SIM is touched, so that a bad entry never leaves the SIM part old, part new.
std::optional<std::string> why_record_unsendable(const Config_Record& record);

// The same as a corvane::Error, for a file that is checked before a phone is looked for.
void check_record_sendable(const Config_Record& record);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// What a units file may hold, cell by cell, before any rule of the entries runs.

// Why a unit's name cannot be a name, or nothing when it can. A name is shown in terminals and
// written into the log that people read in them, so it must be UTF-8 without control characters:
// no C0 or C1 control, no DEL, and none of the marks that turn the direction of the text around
// it (a name that shows as another).
std::optional<std::string> why_no_unit_name(std::string_view name);

// Why the window's field of `entry` could not hold `text` as typed, or nothing when it could: the
// operator types digits only, into as many places as the field has, and a field whose places are
// all required (a flag word) holds all of them.
std::optional<std::string> why_not_typeable(int entry, std::string_view text);

} // namespace corvane

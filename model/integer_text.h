// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// Optional leading blanks, an optional sign, then decimal digits within signed 32 bits or a
// hexadecimal number of at most 32 bits after "$", "x", "X", "0x" or "0X"; nothing may follow.
std::optional<std::int32_t> parse_integer(std::string_view text);

// As parse_integer, but a text that does not convert raises
// "'<text>' is not a valid integer value".
std::int32_t str_to_int(std::string_view text);

} // namespace corvane

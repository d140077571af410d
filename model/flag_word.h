// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace corvane {

inline constexpr std::size_t flag_word_length = 8;

// Eight '0'/'1' characters from any text: a longer text is cut, and every position that is not
// '0' or '1' (a missing one included) becomes '0'.
std::string Normalise_Flag_Word(std::string_view text);

} // namespace corvane

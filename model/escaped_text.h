// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Bytes as a terminal or a log can show them without acting on them: "\r", "\n", "\\", and
// "\xHH" for every other byte outside printable ASCII. A value from a file or a phone can then
// neither clear nor retitle the terminal, nor overwrite the lines printed before it.
std::string escaped_text(std::string_view bytes);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace corvane {

enum class Line_Parity { none, odd, even, mark, space };

// "No", "Odd", "Even", "Mark" and "Space", compared exactly; any other text, "None" and the empty
// text included, is no parity.
Line_Parity parity_from_text(std::string_view text);

} // namespace corvane

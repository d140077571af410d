// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace corvane {

// The value of a numeric entry (86 to 88): blanks in front ignored, an optional sign, then
// decimal digits; a value too large for any limit saturates rather than failing. Any other text
// raises "'<text>' is not a valid integer value".
long long entry_value(std::string_view text);

} // namespace corvane

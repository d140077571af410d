// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/edit_mask.h"

#include <stdexcept>

namespace corvane {

// Splits a mask at its first two semicolons and throws invalid_argument unless exactly one
// character follows the second. In "999;0; " they stand at 3 and 5 and the size is 7, so 5 + 2
// fits and the last character, a space, marks unfilled places.
Edit_Mask Edit_Mask::parse(std::string_view mask) {
    auto first = mask.find(';');
    auto second = first == std::string_view::npos ? first : mask.find(';', first + 1);
    if (second == std::string_view::npos || second + 2 != mask.size())
        throw std::invalid_argument("malformed edit mask: " + std::string(mask));
    Edit_Mask result;
    result.places = std::string(mask.substr(0, first));
    // A save flag other than "1", even an empty one, gives false.
    result.full_length = mask.substr(first + 1, second - first - 1) == "1";
    result.unfilled_char = mask.back();
    return result;
}

} // namespace corvane

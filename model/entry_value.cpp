// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/entry_value.h"

#include "model/error.h"

#include <algorithm>
#include <string>

namespace corvane {

// Reads a decimal number in one pass from left to right. An error quotes the whole text as it was
// given, blanks and sign included.
long long entry_value(std::string_view text) {
    constexpr long long saturated = 1'000'000'000'000LL;
    std::size_t i = text.find_first_not_of(' ');
    bool negative = false;
    if (i != std::string_view::npos && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Empty or all-blank text ends here through npos, a lone sign because i has reached the end.
    if (i == std::string_view::npos || i >= text.size())
        throw Error("'" + std::string(text) + "' is not a valid integer value");
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            throw Error("'" + std::string(text) + "' is not a valid integer value");
        // Capping after each digit keeps value * 10 far inside long long, while the loop still
        // checks the remaining characters.
        value = std::min(value * 10 + (text[i] - '0'), saturated);
    }
    return negative ? -value : value;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/integer_text.h"

#include "model/error.h"

#include <string>

namespace corvane {

namespace {

// Converts text to a signed 32-bit number. parse_integer skips blanks, takes one sign and lets
// hex_prefix_length choose the hexadecimal or the decimal branch; the first character that does
// not fit ends it with nullopt. str_to_int adds only the step from nullopt to Error.
int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Zero means decimal, and parse_integer tests the result as a condition.
std::size_t hex_prefix_length(std::string_view rest) {
    if (rest.starts_with("0x") || rest.starts_with("0X"))
        return 2;
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X'))
        return 1;
    return 0;
}

} // namespace

std::optional<std::int32_t> parse_integer(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string_view rest = text.substr(i);
    if (std::size_t prefix = hex_prefix_length(rest)) {
        std::string_view digits = rest.substr(prefix);
        if (digits.empty())
            return std::nullopt;
        std::uint64_t value = 0;
        for (char c : digits) {
            int d = hex_digit(c);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(d);
            // Checked after every digit, so value is at most 32 bits wide before the next
            // multiplication and cannot overflow; leading zeros cost nothing.
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        // The 32 bits are taken as they stand, so "$FFFFFFFF" is -1.
        auto bits = static_cast<std::uint32_t>(value);
        // Unsigned subtraction wraps, so "-$1" becomes 0xFFFFFFFF, which reads as -1, and
        // "-$FFFFFFFF" becomes 1.
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }
    if (rest.empty())
        return std::nullopt;
    std::int64_t value = 0;
    // The negative side reaches one further: "-2147483648" converts, "2147483648" does not. The
    // 64-bit value can hold either before the sign is applied.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (char c : rest) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t str_to_int(std::string_view text) {
    if (auto value = parse_integer(text))
        return *value;
    throw Error("'" + std::string(text) + "' is not a valid integer value");
}

} // namespace corvane

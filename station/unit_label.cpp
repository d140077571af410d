// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/unit_label.h"

#include "model/error.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace corvane {

namespace {

// The backslash is escaped too, or a value ending in one would hide the separator after it: `a;b`
// becomes `a\;b`, and `a\` becomes `a\\`.
std::string escaped_value(const std::string& value) {
    std::string escaped;
    for (char c : value) {
        if (c == '\\' || c == ';' || c == '=')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// A side in millimetres: digits with at most one decimal point, nothing else.
std::optional<double> side_of(std::string_view text) {
    // Keeps out the signs, exponents and words such as "inf" or "nan"; a second point passes here.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos)
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The parse must reach the end: "6.2.5" stops after 6.2 and is refused.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The cast drops any fraction, which loses nothing for the two whole-number limits it is called
// with.
std::string millimetres(double value) {
    std::string text = std::to_string(static_cast<int>(value));
    return text + " mm";
}

} // namespace

Label_Size parse_label_size(const std::string& text) {
    // Splits at the first x, so "62x29x5" leaves "29x5" as the height, which side_of refuses, as
    // it does spaces.
    const std::size_t x = text.find_first_of("xX");
    const auto width = x == std::string::npos ? std::nullopt : side_of(text.substr(0, x));
    const auto height = x == std::string::npos ? std::nullopt : side_of(text.substr(x + 1));
    if (!width || !height)
        throw Error("--label-size needs WIDTHxHEIGHT in millimetres, e.g. 62x29, not '" + text +
                    "'");
    // Both limits are themselves allowed: 20x1000 passes, 19.9x29 does not.
    for (double side : {*width, *height})
        if (side < smallest_label_side || side > largest_label_side)
            throw Error("--label-size " + text + ": each side must be " +
                        millimetres(smallest_label_side) + " to " +
                        millimetres(largest_label_side));
    return {*width, *height};
}

std::string label_code_text(const Unit_Label& label) {
    std::string text = "unit=" + escaped_value(label.unit) + ";iccid=" + escaped_value(label.iccid);
    if (!label.number.empty())
        text += ";number=" + escaped_value(label.number);
    return text;
}

} // namespace corvane

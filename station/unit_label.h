// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace corvane {

// What the label of a programmed unit says: the unit's name, the SIM's ICCID and own number
// (empty when the SIM stores none), and the day it was programmed, "YYYY-MM-DD" in UTC.
struct Unit_Label {
    std::string unit;
    std::string iccid;
    std::string number;
    std::string date;

    bool operator==(const Unit_Label&) const = default;
};

// A label's size in millimetres: the page size of one label.
struct Label_Size {
    double width = 62;
    double height = 29;

    bool operator==(const Label_Size&) const = default;
};

// The smallest and largest side of a label: below, the code's modules are too small for a phone
// camera; above, no label printer takes it.
inline constexpr double smallest_label_side = 20;
inline constexpr double largest_label_side = 1000;

// "WxH" in millimetres ("62x29", "100x50", "62.5x29"); a corvane::Error saying what is wrong
// otherwise.
Label_Size parse_label_size(const std::string& text);

// The text of a label's code: "unit=NAME;iccid=ICCID", then ";number=NUMBER" when the SIM has one.
// In each value a backslash, ";" and "=" are written with a backslash before them, so that a
// reader splits the text at every ";" and "=" not after a backslash, and then drops the backslash
// before each escaped character.
std::string label_code_text(const Unit_Label& label);

} // namespace corvane

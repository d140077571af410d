// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/line_parity.h"

namespace corvane {

Line_Parity parity_from_text(std::string_view text) {
    if (text == "No")
        return Line_Parity::none;
    if (text == "Odd")
        return Line_Parity::odd;
    if (text == "Even")
        return Line_Parity::even;
    if (text == "Mark")
        return Line_Parity::mark;
    if (text == "Space")
        return Line_Parity::space;
    // A caller cannot tell an unknown text from "No": "odd" in lower case ends up here as well and
    // gives no parity.
    return Line_Parity::none;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/me_error.h"

namespace corvane {

// Gives a refusal its final line: not_found becomes "+CME ERROR: 22" in mode 1, and modes other
// than 1 and 2 give bare ERROR.
std::string refusal_line(const Me_Error& error, int mode) {
    if (mode == 1)
        return "+CME ERROR: " + std::to_string(error.code);
    if (mode == 2)
        return std::string("+CME ERROR: ") + error.text;
    return "ERROR";
}

} // namespace corvane

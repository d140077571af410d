// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/escaped_text.h"

#include <cstdio>

namespace corvane {

// Builds the escaped copy byte by byte. The backslash is doubled too, so a literal \x41 in the
// input cannot be mistaken for an escape.
std::string escaped_text(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\\')
            text += "\\\\";
        else if (byte >= 0x20 && byte < 0x7F)
            text += c;
        else {
            // Room for the backslash, the x, two digits and the terminator; the unsigned byte
            // never prints more than two digits.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        }
    }
    return text;
}

} // namespace corvane

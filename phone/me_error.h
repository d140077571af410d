// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace corvane {

// A refusal with its 27.007 number and the text AT+CMEE=2 shows for it.
struct Me_Error {
    int code;
    const char* text;
};

// The refusals this phone gives, a row each.
namespace me_errors {
// clang-format off
inline constexpr Me_Error
    not_allowed{3, "operation not allowed"},
    not_supported{4, "operation not supported"},
    sim_not_inserted{10, "SIM not inserted"},
    sim_pin_required{11, "SIM PIN required"},
    sim_puk_required{12, "SIM PUK required"},
    incorrect_password{16, "incorrect password"},
    memory_full{20, "memory full"},
    invalid_index{21, "invalid index"},
    not_found{22, "not found"},
    text_too_long{24, "text string too long"},
    dial_string_too_long{26, "dial string too long"},
    invalid_dial_characters{27, "invalid characters in dial string"},
    unknown{100, "unknown"};
// clang-format on
} // namespace me_errors

// The final result line of a refusal in an AT+CMEE mode: 0 bare ERROR, 1 the number, 2 the text.
std::string refusal_line(const Me_Error& error, int mode);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/at_exchange.h"

#include <string>
#include <vector>

namespace corvane {

// What the user is told next to the status text when a command of a phonebook operation failed:
// which command, for what, and what came back, in words a user can act on. `purpose` names what
// the command was for, e.g. "entry 85" or "select the SIM phonebook".
std::string failure_reason(const Verdict& verdict, const std::string& purpose);

// The purpose of the alignment point's commands (At_Exchange::align), as failure_reason names it.
inline constexpr const char* alignment_step = "begin talking to the phone";

// The command that asks whether the SIM wants its PIN.
std::string pin_query_command();

// What the answer to the PIN query tells about a refused command; empty when it tells nothing of
// use. `lines`: the answer's lines before its final line.
std::string pin_state_text(const Verdict& verdict, const std::vector<std::string>& lines);

} // namespace corvane

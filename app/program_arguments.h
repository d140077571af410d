// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace corvane {

// The window program takes no arguments of its own but --help and --version. They are answered
// before the application object exists, so they need no display: the text goes to `out` and the
// result is the exit code. For any other line, nullopt.
std::optional<int> answer_help_or_version(const std::vector<std::string>& args, std::ostream& out);

// Once Qt has taken its own arguments (-platform, -style, -session, ...), whatever is left is a
// mistake: it is told on `err` in one line with a hint, and the result is the exit code 2.
std::optional<int> refuse_other_arguments(const std::vector<std::string>& args, std::ostream& err);

} // namespace corvane

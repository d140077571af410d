// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <variant>

namespace corvane {

// The window program's command line: at most one *.sim file, which it loads at start-up as File >
// Load does (a file manager starts it so), and --help and --version.

// --help and --version are answered before the application object exists, so they need no
// display: the text goes to `out` and the result is the exit code. For any other line, nullopt.
std::optional<int> answer_help_or_version(const QStringList& args, std::ostream& out);

// Once Qt has taken its own arguments (-platform, -style, -session, ...) out of `args`: the file
// to load (empty: none), or the exit code 2 of a mistake, told on `err` in one line with a hint.
std::variant<QString, int> file_argument(const QStringList& args, std::ostream& err);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace corvane {

// A window program started from a console answers --help and its mistakes there. On Windows it has
// no console of its own: its output goes to the console of the program that started it, if any.
void answer_in_parent_console();

// Where to read more about the window program: its manual page, or on Windows the command line's
// own help.
const char* more_help_in_words();

} // namespace corvane

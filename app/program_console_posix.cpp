// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_console.h"

namespace corvane {

// Standard output and error are the terminal's already.
void answer_in_parent_console() {}

const char* more_help_in_words() {
    return "man Corvane_Programmer";
}

} // namespace corvane

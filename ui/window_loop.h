// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace corvane {

class TForm1;

// Shows the main window and runs the program's event loop until the window has closed; the
// result is the program's exit code. Closing the main window ends the program, even with the
// settings dialog still open. Asked to end by a signal (see link/ending_signals.h), the program
// ends as when its window is closed, so that the port is closed and its lock file removed: a
// running operation finishes first, and a batch stops at the entry in hand.
int run_main_window(TForm1& window);

// Where the window program keeps its settings when it is installed, as a user looks for it, for
// its help.
const char* installed_settings_folder_in_words();

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;

namespace corvane {

// What the window program sets up on its application object before any window: a write beyond
// the file size limit fails as a write (told, nothing half done) instead of ending the program,
// and every plain tooltip wraps at a readable width.
void set_up_window_application(QApplication& application);

} // namespace corvane

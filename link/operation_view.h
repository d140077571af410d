// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/operation_outcome.h"

#include <string>

namespace corvane {

// What a phonebook operation shows while it runs: the window's three operation buttons, its
// status line, its progress bar (0 to 15) and the system beep.
class Operation_View {
public:
    enum class Button { read, write, erase };

    virtual ~Operation_View() = default;
    virtual void set_button_enabled(Button button, bool enabled) = 0;
    // The status line's text; the reason of an earlier outcome no longer belongs to it.
    virtual void set_status_text(const std::string& text) = 0;
    // How the operation ended: its status text, with the reason next to it.
    virtual void show_outcome(const Operation_Outcome& outcome) = 0;
    virtual void set_progress(int position) = 0;
    virtual void beep() = 0;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/operation_view.h"
#include "model/error.h"

#include <ostream>
#include <string>

namespace corvane {

// Whether a terminal of this kind (the value of TERM, null when it is not set) takes the escape
// sequence the progress line redraws itself with. A dumb terminal, or one that gives no kind,
// would show the sequence as text.
bool terminal_can_redraw(const char* term);

// What the window's buttons, status line, progress bar, beep and error box become on a terminal:
// a progress line on standard error while an operation runs (only when that is a terminal), the
// errors on standard error. The session reports the outcome that the operation gives.
class Terminal_View final : public Operation_View, public Error_Sink, public Beeper {
public:
    Terminal_View(std::ostream& err, bool show_progress)
        : m_err(err), m_show_progress(show_progress) {}
    ~Terminal_View() override { clear_progress(); }

    void set_button_enabled(Button, bool) override {}
    void set_status_text(const std::string& text) override;
    // The operation has ended: its progress line goes before anything else is printed, such as
    // a verify's "SIM matches" on standard output, the same terminal.
    void show_outcome(const Operation_Outcome&) override { clear_progress(); }
    void set_progress(int position) override;
    void beep() override {}
    void show_error(const std::string& message) override;

    void clear_progress();

private:
    void draw();

    std::ostream& m_err;
    bool m_show_progress;
    bool m_drawn = false;
    std::string m_status;
    int m_position = 0;
};

} // namespace corvane

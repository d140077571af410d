// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/sim_copy_read.h"

namespace corvane {

namespace {

using Button = Operation_View::Button;

// Passes on what Read SIM shows, except its end: the buttons are not enabled and no beep sounds.
class Leading_Read_View final : public Operation_View {
public:
    explicit Leading_Read_View(Operation_View& view) : m_view(view) {}

    // A call that disables a button still passes, so what the read turns off stays off until the
    // real view is told otherwise.
    void set_button_enabled(Button button, bool enabled) override {
        if (!enabled)
            m_view.set_button_enabled(button, false);
    }
    void set_status_text(const std::string& text) override { m_view.set_status_text(text); }
    void show_outcome(const Operation_Outcome& outcome) override { m_view.show_outcome(outcome); }
    void set_progress(int position) override { m_view.set_progress(position); }
    void beep() override {}

private:
    Operation_View& m_view;
};

} // namespace

Operation_Outcome read_sim_copy(At_Exchange& exchange, Event_Pump& pump, Config_Record& copy,
                                Operation_View& view) {
    Leading_Read_View leading(view);
    Operation_Outcome outcome = Phonebook_Operations(exchange, pump, copy, leading).Read_SIM();
    // Returning here leaves the buttons as the read left them, so the caller must enable them
    // again through `view` once its own operation ends.
    if (outcome.ok())
        return outcome;
    // These calls make up for what the wrapper held back. They go to `view` directly, since
    // through `leading` they would have no effect.
    view.beep();
    view.set_button_enabled(Button::write, true);
    view.set_button_enabled(Button::read, true);
    view.set_button_enabled(Button::erase, true);
    return outcome;
}

} // namespace corvane

#include "link/sim_copy_read.h"

namespace corvane {

namespace {

using Button = Operation_View::Button;

// Passes on what Read SIM shows, except its end: the buttons are not enabled and no beep sounds.
class Leading_Read_View final : public Operation_View {
public:
    explicit Leading_Read_View(Operation_View& view) : m_view(view) {}

    void set_button_enabled(Button button, bool enabled) override {
        if (!enabled)
            m_view.set_button_enabled(button, false);
    }
    void set_status_text(const std::string& text) override { m_view.set_status_text(text); }
    void set_detail_text(const std::string& text) override { m_view.set_detail_text(text); }
    void set_progress(int position) override { m_view.set_progress(position); }
    void beep() override {}

private:
    Operation_View& m_view;
};

} // namespace

bool read_sim_copy(At_Exchange& exchange, Event_Pump& pump, Config_Record& copy,
                   Operation_View& view) {
    Leading_Read_View leading(view);
    if (Phonebook_Operations(exchange, pump, copy, leading).Read_SIM())
        return true;
    view.beep();
    view.set_button_enabled(Button::write, true);
    view.set_button_enabled(Button::read, true);
    view.set_button_enabled(Button::erase, true);
    return false;
}

} // namespace corvane

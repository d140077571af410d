#pragma once

#include "link/phonebook_operations.h"
#include "model/error.h"

#include <ostream>
#include <string>

namespace corvane {

// What the window's buttons, status line, progress bar, beep and error box become on a terminal:
// a progress line on standard error while an operation runs (only when that is a terminal), the
// errors on standard error, and the last status kept for the result.
class Terminal_View final : public Operation_View, public Error_Sink, public Beeper {
public:
    Terminal_View(std::ostream& err, bool show_progress)
        : err_(err), show_progress_(show_progress) {}
    ~Terminal_View() override { clear_progress(); }

    void set_button_enabled(Button, bool) override {}
    void set_status_text(const std::string& text) override;
    void set_detail_text(const std::string& text) override { detail_ = text; }
    void set_progress(int position) override;
    void beep() override {}
    void show_error(const std::string& message) override;

    const std::string& status() const { return status_; }
    const std::string& detail() const { return detail_; }
    void clear_progress();

private:
    void draw();

    std::ostream& err_;
    bool show_progress_;
    bool drawn_ = false;
    std::string status_;
    std::string detail_;
    int position_ = 0;
};

} // namespace corvane

#pragma once

#include <functional>
#include <string>

namespace corvane {

// A check box as the window shows it: state, enabled and visible flags, and its click rule.
// A setting from the program runs the click rule exactly when the state changes, and the rule
// already sees the new state; enabling, disabling, showing and hiding run nothing.
class Check_Box {
public:
    explicit Check_Box(std::string caption = {}) : caption_(std::move(caption)) {}

    const std::string& caption() const { return caption_; }
    bool checked() const { return checked_; }
    bool enabled() const { return enabled_; }
    bool visible() const { return visible_; }

    void set_checked(bool checked);
    void set_enabled(bool enabled);
    void set_visible(bool visible);
    // The design state, set while the form is built: no rule runs.
    void set_design_state(bool checked, bool enabled = true, bool visible = true);

    // The operator's click: toggles and runs the click rule, unless the box is disabled or
    // hidden. Errors pass on to the caller, which is the catch point.
    bool operator_click();

    std::function<void()> on_click;
    // Told after every change of state, enabled or visible flag; a window mirrors it.
    std::function<void()> on_view_change;

private:
    void changed_view();

    std::string caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
};

} // namespace corvane

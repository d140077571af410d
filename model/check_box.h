// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace corvane {

// A check box as the window shows it: state, enabled and visible flags, and its click rule.
// A setting from the program runs the click rule exactly when the state changes, and the rule
// already sees the new state; enabling, disabling, showing and hiding run nothing.
class Check_Box {
public:
    explicit Check_Box(std::string caption = {}) : m_caption(std::move(caption)) {}

    const std::string& caption() const { return m_caption; }
    bool checked() const { return m_checked; }
    bool enabled() const { return m_enabled; }
    bool visible() const { return m_visible; }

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

    std::string m_caption;
    bool m_checked = false;
    bool m_enabled = true;
    bool m_visible = true;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/check_box.h"

namespace corvane {

// Holds the state and flags of a check box and reports changes to its listeners. The setters store
// the new value first and then come through here, so a listener that reads the box sees the new
// value.
void Check_Box::changed_view() {
    if (on_view_change)
        on_view_change();
}

void Check_Box::set_checked(bool checked) {
    if (checked == m_checked)
        return;
    m_checked = checked;
    changed_view();
    // Runs last because the rule may throw: by then the state is stored and the view has been
    // told.
    if (on_click)
        on_click();
}

void Check_Box::set_enabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    changed_view();
}

void Check_Box::set_visible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    changed_view();
}

void Check_Box::set_design_state(bool checked, bool enabled, bool visible) {
    m_checked = checked;
    m_enabled = enabled;
    m_visible = visible;
    changed_view();
}

bool Check_Box::operator_click() {
    if (!m_enabled || !m_visible)
        return false;
    set_checked(!m_checked);
    return true;
}

} // namespace corvane

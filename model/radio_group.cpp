// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/radio_group.h"

#include <algorithm>

namespace corvane {

// The setters drop a value that changes nothing, store a new one, then tell the view; a newly
// selected item runs the click rule last.
void Radio_Group::changed_view() {
    if (on_view_change)
        on_view_change();
}

void Radio_Group::set_item_index(int index) {
    // With no items the upper bound is -1, so an index of 0 becomes -1; with three items, 7
    // becomes 2.
    index = std::clamp(index, -1, static_cast<int>(m_items.size()) - 1);
    if (index == m_index)
        return;
    m_index = index;
    changed_view();
    if (index >= 0 && on_click)
        on_click();
}

void Radio_Group::set_enabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    changed_view();
}

void Radio_Group::set_visible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    changed_view();
}

void Radio_Group::set_design_state(int index, bool enabled, bool visible) {
    m_index = std::clamp(index, -1, static_cast<int>(m_items.size()) - 1);
    m_enabled = enabled;
    m_visible = visible;
    changed_view();
}

bool Radio_Group::operator_select(int index) {
    // The range is tested here because set_item_index() would clamp a bad index and select the
    // last item.
    if (!m_enabled || !m_visible || index < 0 || index >= static_cast<int>(m_items.size()) ||
        index == m_index)
        return false;
    set_item_index(index);
    return true;
}

} // namespace corvane

#include "model/radio_group.h"

#include <algorithm>

namespace corvane {

void Radio_Group::changed_view() {
    if (on_view_change)
        on_view_change();
}

void Radio_Group::set_item_index(int index) {
    index = std::clamp(index, -1, static_cast<int>(items_.size()) - 1);
    if (index == index_)
        return;
    index_ = index;
    changed_view();
    if (index >= 0 && on_click)
        on_click();
}

void Radio_Group::set_enabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    changed_view();
}

void Radio_Group::set_visible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    changed_view();
}

void Radio_Group::set_design_state(int index, bool enabled, bool visible) {
    index_ = std::clamp(index, -1, static_cast<int>(items_.size()) - 1);
    enabled_ = enabled;
    visible_ = visible;
    changed_view();
}

bool Radio_Group::operator_select(int index) {
    if (!enabled_ || !visible_ || index < 0 || index >= static_cast<int>(items_.size()) ||
        index == index_)
        return false;
    set_item_index(index);
    return true;
}

} // namespace corvane

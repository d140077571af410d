#include "model/check_box.h"

namespace corvane {

void Check_Box::changed_view() {
    if (on_view_change)
        on_view_change();
}

void Check_Box::set_checked(bool checked) {
    if (checked == checked_)
        return;
    checked_ = checked;
    changed_view();
    if (on_click)
        on_click();
}

void Check_Box::set_enabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    changed_view();
}

void Check_Box::set_visible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    changed_view();
}

void Check_Box::set_design_state(bool checked, bool enabled, bool visible) {
    checked_ = checked;
    enabled_ = enabled;
    visible_ = visible;
    changed_view();
}

bool Check_Box::operator_click() {
    if (!enabled_ || !visible_)
        return false;
    set_checked(!checked_);
    return true;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/option_words.h"

namespace corvane {

// Both functions choose by the control's kind, and a kind other than check_box is looked up by
// number among the radio groups.
std::string option_caption(const Main_Form_Model& form, Control_Ref control) {
    return control.kind == Control_Ref::Kind::check_box
               ? form.check_box(control.number).caption()
               : form.radio_group(control.number).caption();
}

std::string option_state(const Main_Form_Model& form, Control_Ref control) {
    if (control.kind == Control_Ref::Kind::check_box)
        return form.check_box(control.number).checked() ? "on" : "off";
    const Radio_Group& group = form.radio_group(control.number);
    // Index -1 means no selection and must be caught before at().
    return group.item_index() < 0 ? "(none)" : group.items().at(group.item_index());
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/main_form_model.h"

namespace corvane {

// Builds the controls from their design tables, gives them their starting states and then connects
// the handlers. After that, operator input goes to a control or field, whose handler runs the
// rules, and these may set further controls and entries in turn. The controls are assigned whole,
// so this has to come before their states and handlers are set.
Main_Form_Model::Main_Form_Model(Error_Sink& errors, Beeper& beeper)
    : m_errors(errors), m_beeper(beeper), m_record(errors) {
    for (int n = 1; n <= check_box_count; ++n)
        check_box(n) = Check_Box(check_box_caption(n));
    for (int n = 1; n <= radio_group_count; ++n)
        radio_group(n) =
            Radio_Group(radio_group_designs[n - 1].caption, radio_group_designs[n - 1].items);
    set_design_states();
    wire_rules();
}

void Main_Form_Model::set_design_states() {
    for (int n = 1; n <= check_box_count; ++n) {
        // These boxes carry positions 6 down to 1 of entry 92.
        bool reserved = n >= 15 && n <= 20;
        check_box(n).set_design_state(false, !reserved, n != 6);
    }
    for (int n = 1; n <= radio_group_count; ++n) {
        bool starts_on_first_item = n == 1 || n == 13;
        // Groups 5 and 7, like check box 6 above, are the ones RadioGroup13Click sets on behalf of
        // the selector, group 13.
        radio_group(n).set_design_state(starts_on_first_item ? 0 : -1, true, n != 5 && n != 7);
    }
}

// The handlers capture this, so they hold only while the model stays at its address; the deleted
// copy operations keep them from ending up in another object.
void Main_Form_Model::wire_rules() {
    m_record.field(86).on_change = [this] { MaskEdit6Change(); };
    m_record.field(87).on_change = [this] { MaskEdit7Change(); };
    m_record.field(88).on_change = [this] { MaskEdit8Change(); };
    for (const auto& layout : flag_layouts)
        m_record.field(layout.entry).on_change = [this, entry = layout.entry] {
            flag_word_changed(entry);
        };
    for (int n = 1; n <= check_box_count; ++n)
        check_box(n).on_click = [this, n] { check_box_clicked(n); };
    for (int n = 1; n <= radio_group_count; ++n)
        radio_group(n).on_click = [this, n] { radio_group_clicked(n); };
}

void Main_Form_Model::run_start_up_rules() {
    for (const auto& layout : flag_layouts)
        flag_word_changed(layout.entry);
    // Called directly, so these rules run even if the words above left the controls as they were.
    // The group 7 rule changes no enabled state while box 6 is unchecked; the box 6 rule handles
    // both cases and so comes last.
    RadioGroup7Click();
    CheckBox6Click();
}

void Main_Form_Model::click_check_box(int n) {
    run_guarded(m_errors, [&] { check_box(n).operator_click(); });
}

void Main_Form_Model::select_radio_item(int group, int item) {
    run_guarded(m_errors, [&] { radio_group(group).operator_select(item); });
}

void Main_Form_Model::type_into(int entry, std::size_t place, char c, std::size_t selected) {
    // No run_guarded is needed for the change rule, because the field guards it itself. False
    // means the key was refused and nothing changed.
    if (!m_record.field(entry).type_char(place, c, selected))
        m_beeper.beep();
}

void Main_Form_Model::delete_in(int entry, std::size_t first, std::size_t count) {
    m_record.field(entry).clear_places(first, count);
}

} // namespace corvane

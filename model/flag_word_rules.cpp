// SPDX-License-Identifier: GPL-3.0-or-later
// The two rules that keep flag words and their option controls in step: a control's click
// writes its position, and a flag word's change pushes every position into its control.
#include "model/main_form_model.h"

namespace corvane {

void Main_Form_Model::set_control(Control_Ref control, int state) {
    if (control.kind == Control_Ref::Kind::check_box)
        check_box(control.number).set_checked(state == 1);
    else
        radio_group(control.number).set_item_index(state);
}

void Main_Form_Model::write_position(Control_Ref control, char c) {
    Flag_Position at = flag_position_of(control);
    std::string word = entry(at.entry);
    word[at.position - 1] = c;
    assign(at.entry, word);
}

void Main_Form_Model::flag_word_changed(int entry) {
    // The rule works from its own copy: the controls it sets can rewrite this entry meanwhile.
    const std::string word = Normalise_Flag_Word(this->entry(entry));
    assign(entry, word);
    const Flag_Layout& layout = flag_layout(entry);
    for (int position : layout.visiting_order) {
        bool one = word[position - 1] == '1';
        set_control(layout.controls[position - 1], one ? 1 : 0);
        // The hidden status-control positions also drive the visible selector.
        if (entry == 89 && position == 6) {
            if (one)
                Stat_Cntrl();
            else
                radio_group(13).set_item_index(0);
        }
        if (entry == 90 && position == 2)
            Stat_Cntrl();
    }
}

void Main_Form_Model::check_box_clicked(int n) {
    if (n == 6)
        status_control_used_steps();
    write_position(check_box_ref(n), check_box(n).checked() ? '1' : '0');
}

void Main_Form_Model::radio_group_clicked(int n) {
    switch (n) {
    case 6:
    case 8:
        Disable_95();
        break;
    case 7:
        status_input_steps();
        break;
    case 9:
        confirm_receivers_steps();
        break;
    case 10:
        z4_used_steps();
        break;
    case 12:
        // Z1 sensitivity stays on "Level" while entry 86 is not zero; the nested click that this
        // setting runs writes the position first.
        if (entry_86_not_zero())
            radio_group(12).set_item_index(0);
        break;
    case 13:
        RadioGroup13Click();
        return;
    }
    // The first character of the index's decimal form: '-' for no selection, which the change
    // rule then turns into '0'.
    int index = radio_group(n).item_index();
    write_position(radio_group_ref(n), std::to_string(index).front());
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
// The value limits of the numeric entries 86 to 88, and entry 86 holding Z1 sensitivity.
#include "model/entry_value.h"
#include "model/main_form_model.h"

namespace corvane {

void Main_Form_Model::cut_when_above(int entry, long long limit, std::size_t keep) {
    const std::string text = this->entry(entry);
    // Cutting keeps the leading characters; the assignment runs this rule again on them.
    if (!text.empty() && entry_value(text) > limit)
        assign(entry, text.substr(0, keep));
}

bool Main_Form_Model::entry_86_not_zero() const {
    const std::string text = entry(86);
    return !text.empty() && entry_value(text) != 0;
}

void Main_Form_Model::MaskEdit6Change() {
    cut_when_above(86, 65535, 4);
    if (entry_86_not_zero())
        radio_group(12).set_item_index(0);
}

void Main_Form_Model::MaskEdit7Change() {
    cut_when_above(87, 65535, 4);
}

void Main_Form_Model::MaskEdit8Change() {
    cut_when_above(88, 255, 2);
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/flag_layouts.h"
#include "model/main_form_model.h"

#include <string>

namespace corvane {

// An option control in the words the window shows: its caption, and its state as "on", "off",
// the selected item's text or "(none)".
std::string option_caption(const Main_Form_Model& form, Control_Ref control);
std::string option_state(const Main_Form_Model& form, Control_Ref control);

} // namespace corvane

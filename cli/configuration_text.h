// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/main_form_model.h"

#include <string>

namespace corvane {

// The configuration in words: the four numbers, the numeric parameters, and every option of the
// flag words with its caption and state, as the window shows them.
std::string describe_configuration(const Main_Form_Model& form);

} // namespace corvane

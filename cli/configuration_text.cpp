// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/configuration_text.h"

#include "model/escaped_text.h"
#include "model/option_words.h"

#include <sstream>

namespace corvane {

namespace {

// Writes the configuration held by the form as indented text: the numbers, the numeric parameters,
// the flag words with eight options each, and one radio group at the end. Values are escaped
// before they are printed, and an empty number or parameter is shown as "(empty)".
std::string shown(const std::string& text) {
    return text.empty() ? "(empty)" : escaped_text(text);
}

// Gives null for an entry without a grid; its heading then has no title.
const Receiver_Grid* grid_of(int entry) {
    for (const auto& grid : receiver_grids)
        if (grid.entry == entry)
            return &grid;
    return nullptr;
}

} // namespace

std::string describe_configuration(const Main_Form_Model& form) {
    std::ostringstream out;
    out << "Numbers\n";
    // The label counts from 1: entry 81 is N1 and entry 84 is N4.
    for (int n = 81; n <= 84; ++n)
        out << "  N" << n - 80 << " (" << n << "): " << shown(form.entry(n)) << "\n";
    out << "Numeric parameters\n";
    for (int n = 85; n <= 88; ++n)
        out << "  " << n << ": " << shown(form.entry(n)) << "\n";
    out << "Options\n";
    for (const auto& layout : flag_layouts) {
        out << "  " << layout.entry << " " << escaped_text(form.entry(layout.entry));
        if (const Receiver_Grid* grid = grid_of(layout.entry))
            out << " " << grid->title;
        out << "\n";
        for (int position = 1; position <= 8; ++position) {
            // Positions are counted from 1 as printed, the array from 0.
            Control_Ref c = layout.controls[position - 1];
            out << "    " << position << " " << option_caption(form, c) << ": "
                << option_state(form, c) << "\n";
        }
    }
    const Radio_Group& selector = form.radio_group(13);
    out << selector.caption() << ": " << option_state(form, radio_group_ref(13)) << "\n";
    return out.str();
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/main_form_model.h"

#include <string>
#include <vector>

namespace corvane {

// One option of a flag word that differs: its position in the word, its caption and its state
// on each side, in the words of option_words.h.
struct Option_Difference {
    int position;
    std::string caption;
    std::string expected;
    std::string found;
};

// One entry whose text differs, with the options of a flag word that differ with it.
struct Entry_Difference {
    int entry;
    std::string expected;
    std::string found;
    std::vector<Option_Difference> options;
};

// The entries of `found` (what a SIM holds, as the window would show it after reading it) that
// differ from `expected` (the window's fields, or a file), in entry order.
std::vector<Entry_Difference> compare_configurations(const Main_Form_Model& expected,
                                                     const Main_Form_Model& found);

// The differences as lines, one per entry and one more per differing option, the values
// escaped; the same lines in the window's list and after `corvane verify`:
//   Entry 89: expected "00010000", found "00010010"
//       7 Foreign Call Enabled: expected off, found on
std::vector<std::string> difference_lines(const std::vector<Entry_Difference>& differences);

// "1 entry differs" or "N entries differ".
std::string difference_count_text(std::size_t count);

} // namespace corvane

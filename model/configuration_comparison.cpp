// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/configuration_comparison.h"

#include "model/escaped_text.h"
#include "model/flag_layouts.h"
#include "model/option_words.h"

namespace corvane {

// Compares two configurations entry by entry and turns the result into text. Entries with unequal
// texts are collected in ascending order, flag words together with the options that differ, and
// difference_lines then works from that list alone, without the models.
std::vector<Entry_Difference> compare_configurations(const Main_Form_Model& expected,
                                                     const Main_Form_Model& found) {
    std::vector<Entry_Difference> differences;
    for (int n = first_entry; n <= last_entry; ++n) {
        if (expected.entry(n) == found.entry(n))
            continue;
        Entry_Difference difference{n, expected.entry(n), found.entry(n), {}};
        // Entries below first_flag_entry have no flag layout to look up, so their option list
        // stays empty.
        if (n >= first_flag_entry) {
            const Flag_Layout& layout = flag_layout(n);
            // The index counts from 0 and the reported position from 1: 00010000 and 00010010 part
            // at i = 6, which is given as position 7.
            for (std::size_t i = 0; i < flag_word_length; ++i) {
                const Control_Ref control = layout.controls[i];
                std::string was = option_state(expected, control);
                std::string is = option_state(found, control);
                // The worded states are compared, not the characters, so an entry whose texts
                // differ without changing an option's wording is still listed, with no options
                // under it.
                if (was != is)
                    difference.options.push_back({static_cast<int>(i) + 1,
                                                  option_caption(expected, control), std::move(was),
                                                  std::move(is)});
            }
        }
        differences.push_back(std::move(difference));
    }
    return differences;
}

std::vector<std::string> difference_lines(const std::vector<Entry_Difference>& differences) {
    std::vector<std::string> lines;
    for (const Entry_Difference& d : differences) {
        lines.push_back("Entry " + std::to_string(d.entry) + ": expected \"" +
                        escaped_text(d.expected) + "\", found \"" + escaped_text(d.found) + "\"");
        for (const Option_Difference& o : d.options)
            lines.push_back("    " + std::to_string(o.position) + " " + o.caption + ": expected " +
                            o.expected + ", found " + o.found);
    }
    return lines;
}

std::string difference_count_text(std::size_t count) {
    // Just 1 takes the singular; a count of 0 gives "0 entries differ".
    return std::to_string(count) + (count == 1 ? " entry differs" : " entries differ");
}

} // namespace corvane

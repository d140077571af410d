// SPDX-License-Identifier: GPL-3.0-or-later
// Random operator actions and program assignments, junk texts included, from the start-up
// state: the flag words always stay eight '0'/'1' characters and every control agrees with its
// position, and no rule recurses without end.
#include "model/entry_value.h"
#include "tests/model/form_fixture.h"

#include <random>

using namespace corvane;

namespace {

std::string random_text(std::mt19937& rng) {
    static const std::string alphabet =
        std::string("0101010123456789 *-x+$\xff\x80", 25) + std::string(1, '\0');
    std::uniform_int_distribution<int> length(0, 12);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (int i = length(rng); i > 0; --i)
        text += alphabet[pick(rng)];
    return text;
}

bool entry_86_is_a_number(const Main_Form_Model& form) {
    try {
        entry_value(form.entry(86));
        return true;
    } catch (const Error&) {
        return form.entry(86).empty();
    }
}

} // namespace

TEST(Form_Property, random_sequences_keep_flag_words_and_controls_in_step) {
    std::mt19937 rng(20261216);
    for (int run = 0; run < 200; ++run) {
        Started_Form f;
        for (int step = 0; step < 60; ++step) {
            int entry = std::uniform_int_distribution<int>(first_entry, last_entry)(rng);
            switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
            case 0:
                f.form.assign(entry, random_text(rng));
                break;
            case 1:
                f.form.click_check_box(std::uniform_int_distribution<int>(1, check_box_count)(rng));
                break;
            case 2:
                f.form.select_radio_item(
                    std::uniform_int_distribution<int>(1, radio_group_count)(rng),
                    std::uniform_int_distribution<int>(-1, 4)(rng));
                break;
            case 3:
                f.form.type_into(entry, std::uniform_int_distribution<std::size_t>(0, 9)(rng),
                                 "0123456789a "[std::uniform_int_distribution<int>(0, 11)(rng)]);
                break;
            case 4:
                f.form.delete_in(entry, std::uniform_int_distribution<std::size_t>(0, 9)(rng), 1);
                break;
            case 5:
                f.form.assign(86, std::uniform_int_distribution<int>(0, 1)(rng) ? "" : "30");
                break;
            }
        }
        for (const auto& layout : flag_layouts) {
            std::string word = f.form.entry(layout.entry);
            ASSERT_EQ(word.size(), 8u);
            ASSERT_EQ(word.find_first_not_of("01"), std::string::npos) << word;
            std::string controls = f.controls_of(layout.entry);
            // "Z1 Sesitivity by" may keep a chosen "Edge" whose write was stopped by an entry 86
            // that is not a number: the one deliberate disagreement.
            if (layout.entry == 92 && !entry_86_is_a_number(f.form))
                controls[6] = word[6];
            EXPECT_EQ(controls, word) << "entry " << layout.entry << " run " << run;
        }
    }
}

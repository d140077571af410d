// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/main_form_model.h"
#include "tests/support/recording_sink.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using corvane::test_support::Recording_Sink;

// The main form's model as the window has it once start-up is over.
struct Started_Form {
    Recording_Sink sink;
    corvane::Main_Form_Model form{sink, sink};

    Started_Form() { form.run_start_up_rules(); }

    std::string entries() const {
        std::string all;
        for (int n = corvane::first_entry; n <= corvane::last_entry; ++n)
            all += form.entry(n) + "|";
        return all;
    }

    std::vector<std::string> entry_list() const {
        std::vector<std::string> all;
        for (int n = corvane::first_entry; n <= corvane::last_entry; ++n)
            all.push_back(form.entry(n));
        return all;
    }

    // The state of a flag-word position's control as '0' or '1' ('-' for a group with none).
    char control_state(corvane::Control_Ref c) const {
        if (c.kind == corvane::Control_Ref::Kind::check_box)
            return form.check_box(c.number).checked() ? '1' : '0';
        int index = form.radio_group(c.number).item_index();
        return index < 0 ? '-' : static_cast<char>('0' + index);
    }

    // Every control of a flag word, read position by position.
    std::string controls_of(int entry) const {
        std::string word;
        for (const auto& c : corvane::flag_layout(entry).controls)
            word += control_state(c);
        return word;
    }
};

inline std::set<int> range_set(int first, int last) {
    std::set<int> s;
    for (int n = first; n <= last; ++n)
        s.insert(n);
    return s;
}

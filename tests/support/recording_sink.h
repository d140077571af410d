// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/error.h"

#include <string>
#include <vector>

namespace corvane::test_support {

// Records what the error box and the beep would have shown, in order.
struct Recording_Sink : Error_Sink, Beeper {
    std::vector<std::string> errors;
    int beeps = 0;

    void show_error(const std::string& message) override { errors.push_back(message); }
    void beep() override { ++beeps; }
};

// Shows nothing and keeps nothing: for runs that look only at what comes out elsewhere.
struct Quiet_Sink : Error_Sink, Beeper {
    void show_error(const std::string&) override {}
    void beep() override {}
};

} // namespace corvane::test_support

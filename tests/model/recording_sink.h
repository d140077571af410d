#pragma once

#include "model/error.h"

#include <string>
#include <vector>

// Records what the error box and the beep would have shown, in order.
struct Recording_Sink : corvane::Error_Sink, corvane::Beeper {
    std::vector<std::string> errors;
    int beeps = 0;

    void show_error(const std::string& message) override { errors.push_back(message); }
    void beep() override { ++beeps; }
};

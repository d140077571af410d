// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace corvane::test_support {

// What became of a program that was sent a signal while it held a port.
struct Stopped_Program {
    bool held = false;      // it held the port (its lock file was there) when the signal came
    int status = -1;        // its wait status
    bool lock_left = false; // its lock file was still there after its end
};

// Starts `program` with `args`, its output thrown away, waits until it holds `device` (at most
// ten seconds), sends it `signal` and waits for its end.
Stopped_Program stop_while_holding(const std::string& program, std::vector<std::string> args,
                                   const std::string& device, int signal);

} // namespace corvane::test_support

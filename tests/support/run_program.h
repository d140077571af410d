// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace corvane::test_support {

// What a program printed, and its exit code (-1 when a signal ended it).
struct Result {
    int code = -1;
    std::string out;
    std::string err;
    std::string last_line() const;
};

// Runs a program with its output and errors in files, and waits for it. With `err_fd`, the
// program's standard error is that descriptor instead (a terminal, say), and `err` stays empty.
Result run(const std::string& program, std::vector<std::string> args, int err_fd = -1);

} // namespace corvane::test_support

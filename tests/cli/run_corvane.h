// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/run_program.h"

namespace corvane::test_support {

// The built command-line programmer, run as a process.
inline Result run_corvane(std::vector<std::string> args, int err_fd = -1) {
    return run(CORVANE_PATH, std::move(args), err_fd);
}

} // namespace corvane::test_support

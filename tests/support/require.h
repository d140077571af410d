// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>

namespace corvane::test_support {

// Stops the run at once where a property does not hold: the fuzzer reports the input as a crash.
inline void require(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace corvane::test_support

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/operation_outcome.h"

namespace corvane {

// The command line's exit codes, which scripts rely on.
enum class Exit_Code : int {
    ok = 0,
    verify_mismatch = 1,
    usage_error = 2,
    phone_error = 3,
    connection_error = 4,
    file_error = 5,
};

// The one exit code of each kind of outcome.
Exit_Code exit_code_of(const Operation_Outcome& outcome);

} // namespace corvane

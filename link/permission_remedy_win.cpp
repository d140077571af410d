// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/permission_remedy.h"

namespace corvane {

// A COM port that another program does not hold is open to every user of Windows: no group or
// right of the user's stands in the way.
std::string permission_remedy(const std::string&) {
    return {};
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace corvane {

// Locks the device behind an open port for this program alone. A serial layer locks the name the
// port was opened by; every name of one device shares its open file, so a lock on the open
// descriptor keeps out an opener that came by a symlink or by the node itself. False only when
// another program holds that lock; a system without such locks lets every open through.
bool lock_open_device(std::intptr_t handle);

} // namespace corvane

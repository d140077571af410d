// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/device_lock.h"

#include <cerrno>
#include <sys/file.h>

namespace corvane {

bool lock_open_device(std::intptr_t handle) {
    // LOCK_NB makes flock return at once; EWOULDBLOCK means the lock is held through another open.
    return ::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/device_hangup.h"

#include <poll.h>

namespace corvane {

bool device_hung_up(std::intptr_t handle) {
    pollfd watched{static_cast<int>(handle), POLLIN, 0};
    if (::poll(&watched, 1, 0) < 0)
        return false;
    // poll reports these three flags without being asked, while waiting input alone sets POLLIN
    // and is no hangup.
    return (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace corvane

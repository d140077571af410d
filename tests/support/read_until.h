// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace corvane::test_support {

// Reads from fd until `expected` has come, or two seconds pass without a byte.
inline std::string read_until(int fd, std::string_view expected) {
    std::string got;
    while (got.find(expected) == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0)
            break;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

} // namespace corvane::test_support

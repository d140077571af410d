// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/far_end_watch.h"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace corvane {

// Counts the opens and closes of a device that inotify reports, to tell a reopening from a first
// or an additional open. The constructor starts the watch, and reopened() drains the queue into
// m_open and m_closed, which carry over between calls.
Far_End_Watch::Far_End_Watch(const std::string& device_path) {
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        throw std::system_error(errno, std::generic_category(), "inotify_init1");
    if (inotify_add_watch(m_fd, device_path.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        // ::close() may change errno, and the destructor does not run for a constructor that
        // throws.
        const int error = errno;
        ::close(m_fd);
        throw std::system_error(error, std::generic_category(), device_path);
    }
}

Far_End_Watch::~Far_End_Watch() {
    ::close(m_fd);
}

bool Far_End_Watch::reopened() {
    bool reopened = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // The descriptor does not block, so an emptied queue ends the loop here.
        if (n <= 0)
            return reopened;
        for (std::size_t pos = 0; pos + sizeof(inotify_event) <= static_cast<std::size_t>(n);) {
            inotify_event event;
            std::memcpy(&event, buffer + pos, sizeof event);
            pos += sizeof event + event.len;
            if (event.mask & IN_OPEN) {
                // Open, close, open takes m_open through 1, 0, 1, and only the last open counts.
                if (m_open++ == 0 && std::exchange(m_closed, false))
                    reopened = true;
            } else if ((event.mask & IN_CLOSE) && m_open > 0 && --m_open == 0) {
                m_closed = true;
            }
        }
    }
}

} // namespace corvane

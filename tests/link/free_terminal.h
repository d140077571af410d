#pragma once

#include "link/stale_lock.h"

#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace corvane::test_support {

// A pseudo-terminal whose device side no process holds: the test keeps only the master side
// open, which is a device of its own. A child asking who holds the device then hears of the
// holders that a case sets up, and never of the test itself.
class Free_Terminal {
public:
    Free_Terminal() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
            ::ptsname_r(m_master, name, sizeof name) != 0)
            throw std::runtime_error("cannot make a pseudo-terminal");
        m_device_path = name;
        // A lock file left by a program that ended while it held an earlier pseudo-terminal of
        // this number (on a machine where other tests run as well) has nothing to do with any case.
        if (const auto stale = stale_lock_of(m_device_path))
            remove_stale_lock(*stale);
    }
    ~Free_Terminal() { ::close(m_master); }
    Free_Terminal(const Free_Terminal&) = delete;
    Free_Terminal& operator=(const Free_Terminal&) = delete;

    const std::string& device_path() const { return m_device_path; }

private:
    int m_master = -1;
    std::string m_device_path;
};

} // namespace corvane::test_support

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "phone/pseudo_terminal.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace corvane::test_support {

// A pseudo-terminal whose device side no process holds: the test keeps only the master side
// open, which is a device of its own. A child asking who holds the device then hears of the
// holders that a case sets up, and never of the test itself.
class Free_Terminal {
public:
    Free_Terminal() {
        // Other tests run at the same time, and a lock file on an earlier pseudo-terminal of
        // this number has nothing to do with any case: such numbers are passed over.
        m_master = open_unclaimed_master(m_device_path);
        if (m_master < 0)
            throw std::runtime_error("cannot make a pseudo-terminal");
    }
    ~Free_Terminal() { ::close(m_master); }
    Free_Terminal(const Free_Terminal&) = delete;
    Free_Terminal& operator=(const Free_Terminal&) = delete;

    const std::string& device_path() const { return m_device_path; }

    // The device's settings, which a program that opens it as a serial port changes.
    std::string settings() const {
        termios now{};
        if (::tcgetattr(m_master, &now) != 0) // on the master side, of the device side
            return "unreadable";
        return std::to_string(now.c_iflag) + " " + std::to_string(now.c_oflag) + " " +
               std::to_string(now.c_cflag) + " " + std::to_string(now.c_lflag) + " " +
               std::to_string(::cfgetispeed(&now)) + " " + std::to_string(::cfgetospeed(&now));
    }
    // What has been written to the device and not yet looked at.
    std::string written() const {
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        std::string bytes;
        char buffer[256];
        ssize_t count;
        while ((count = ::read(m_master, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(count));
        return bytes;
    }

private:
    int m_master = -1;
    std::string m_device_path;
};

// Pseudo-terminals made until one has the number that `device_path` names, as another program
// gets it once the terminal there has ended: the system gives out the lowest free number, so those
// below it are taken first, and the caller keeps them all. The last one has the number, unless
// some other program got it first. `between_tries` lets the program let the old terminal go.
inline std::vector<std::unique_ptr<Free_Terminal>>
terminals_up_to(const std::string& device_path, const std::function<void()>& between_tries) {
    std::vector<std::unique_ptr<Free_Terminal>> made;
    while (made.size() < 256 && (made.empty() || made.back()->device_path() != device_path)) {
        between_tries();
        made.push_back(std::make_unique<Free_Terminal>());
    }
    return made;
}

} // namespace corvane::test_support

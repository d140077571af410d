// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/pseudo_terminal.h"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace corvane {

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

Pseudo_Terminal::Pseudo_Terminal() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        fail("posix_openpt");
    char name[128];
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
        ptsname_r(m_master, name, sizeof name)) {
        const int error = errno;
        ::close(m_master);
        errno = error;
        fail("pseudo-terminal set-up");
    }
    m_device_path = name;
    m_keeper = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    if (m_keeper < 0 || tcgetattr(m_keeper, &settings) != 0) {
        const int error = errno;
        hang_up();
        errno = error;
        fail(m_device_path.c_str());
    }
    cfmakeraw(&settings);
    tcsetattr(m_keeper, TCSANOW, &settings);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

Pseudo_Terminal::~Pseudo_Terminal() {
    hang_up();
}

void Pseudo_Terminal::hang_up() {
    if (m_keeper >= 0)
        ::close(m_keeper);
    if (m_master >= 0)
        ::close(m_master);
    m_keeper = m_master = -1;
}

} // namespace corvane

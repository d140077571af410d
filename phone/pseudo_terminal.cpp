// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/pseudo_terminal.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace corvane {

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Whether a serial lock file names the device in any of the folders the system's serial programs
// use: LCK..pts_3 for /dev/pts/3, /dev/ left out and every other '/' turned into '_'. The phone
// keeps this convention of its own, apart from the serial layer it is tested against.
bool lock_file_names(std::string device_path) {
    if (device_path.starts_with("/dev/"))
        device_path.erase(0, 5);
    for (char& c : device_path)
        if (c == '/')
            c = '_';
    for (const char* folder : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp",
                               "/tmp", "/var/tmp", "/var/lock/lockdev", "/run/lock"}) {
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::path(folder) / ("LCK.." + device_path), error))
            return true;
    }
    return false;
}

} // namespace

int open_unclaimed_master(std::string& device_path) {
    // The system hands out the lowest free number, and a program that has just let an earlier
    // terminal of that number go may not have removed its lock file yet: a program opening this
    // terminal would then be refused a port that nobody holds. Those passed over stay open until
    // the end, so that the system does not hand out their numbers again.
    std::vector<int> passed_over;
    int master = -1;
    char name[128] = {};
    for (int tries = 0; tries < 64; ++tries) {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0)
            break;
        if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name)) {
            const int error = errno;
            ::close(master);
            master = -1;
            errno = error;
            break;
        }
        device_path = name;
        if (!lock_file_names(device_path))
            break;
        passed_over.push_back(master);
    }
    const int error = errno;
    for (const int other : passed_over)
        if (other != master)
            ::close(other);
    errno = error;
    return master;
}

Pseudo_Terminal::Pseudo_Terminal() {
    m_master = open_unclaimed_master(m_device_path);
    if (m_master < 0)
        fail("pseudo-terminal set-up");
    m_keeper = ::open(m_device_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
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

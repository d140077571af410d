// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Other programs that hold a device, each a process of its own.
#include "link/comm_functions.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace corvane::test_support {

// A program called `name` (the system keeps 15 characters of it; the rest shows in its command
// line), started by the test as the test's user, that holds the device (if one is given) until it
// is killed: for itself alone and locked, as a serial program keeps its port, or as the controlling
// terminal of a session of its own. Nothing of the test is left open in it.
class Holder {
public:
    enum class Hold { locked, as_session_terminal };

    Holder(const std::string& device, const std::string& name, Hold how = Hold::locked) {
        const std::string program = (m_folder / name).string();
        std::filesystem::create_symlink("/bin/sleep", program);
        int started[2];
        EXPECT_EQ(::pipe2(started, O_CLOEXEC), 0);
        m_id = ::fork();
        if (m_id == 0) {
            for (int open_file = 3; open_file < 1024; ++open_file)
                if (open_file != started[1])
                    ::close(open_file);
            bool holds = true;
            if (how == Hold::as_session_terminal) {
                ::setsid();
                // The first terminal a session leader opens becomes its controlling terminal.
                holds = ::open(device.c_str(), O_RDWR) >= 0;
            } else if (!device.empty()) {
                const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
                holds =
                    fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ioctl(fd, TIOCEXCL) == 0;
            }
            if (holds)
                ::execl(program.c_str(), program.c_str(), "infinity", nullptr);
            char failed = 1;
            (void)!::write(started[1], &failed, 1);
            ::_exit(1);
        }
        ::close(started[1]);
        char failed = 0;
        EXPECT_EQ(::read(started[0], &failed, 1), 0) << name << " did not start";
        ::close(started[0]);
    }
    ~Holder() {
        ::kill(m_id, SIGKILL);
        ::waitpid(m_id, nullptr, 0);
    }
    pid_t id() const { return m_id; }

private:
    Temp_Folder m_folder;
    pid_t m_id = -1;
};

// A program like this one, called `name`, that has opened the device by `opened_as` with
// Open_Port, and lets it go in order when the holder goes.
class Port_Holder {
public:
    Port_Holder(const std::string& opened_as, const char* name) {
        int opened[2], held[2];
        EXPECT_EQ(::pipe(opened), 0);
        EXPECT_EQ(::pipe(held), 0);
        m_id = ::fork();
        if (m_id == 0) {
            ::close(opened[0]);
            ::close(held[1]);
            ::prctl(PR_SET_NAME, name);
            Port_Handle port = Open_Port(opened_as, "9600", "None");
            const char is_open = port.is_open() ? 1 : 0;
            (void)!::write(opened[1], &is_open, 1);
            char end = 0;
            (void)!::read(held[0], &end, 1); // until the test closes its end
            Close_Port(port);
            ::_exit(0);
        }
        ::close(opened[1]);
        ::close(held[0]);
        m_end = held[1];
        char is_open = 0;
        EXPECT_EQ(::read(opened[0], &is_open, 1), 1);
        EXPECT_EQ(is_open, 1) << opened_as << " was not opened";
        ::close(opened[0]);
    }
    ~Port_Holder() {
        ::close(m_end);
        ::waitpid(m_id, nullptr, 0);
    }
    pid_t id() const { return m_id; }

private:
    pid_t m_id = -1;
    int m_end = -1;
};

} // namespace corvane::test_support

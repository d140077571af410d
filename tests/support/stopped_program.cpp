// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/stopped_program.h"

#include "link/serial_lock_files.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test_support {

namespace {

// The program's lock file of the device, once it holds the device.
bool holds(pid_t program, const std::string& device) {
    // An empty lock name counts as not held, and so does a lock that names another process.
    const std::string lock = lock_file_of(device);
    return !lock.empty() && lock_file_process(lock) == program;
}

} // namespace

// Forks, runs the program in the child and polls its lock file from the parent. If no hold is
// seen, the child gets SIGKILL in place of `signal`, and `held` stays false.
Stopped_Program stop_while_holding(const std::string& program, std::vector<std::string> args,
                                   const std::string& device, int signal) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int nowhere = ::open("/dev/null", O_RDWR);
        ::dup2(nowhere, STDOUT_FILENO);
        ::dup2(nowhere, STDERR_FILENO);
        // execv takes writable pointers ended by a null; these point into strings that last until
        // the child is replaced.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    Stopped_Program stopped;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The wait ends when the lock names the child, when ten seconds have passed, or when the child
    // has ended by itself.
    while (!(stopped.held = holds(child, device)) && std::chrono::steady_clock::now() < give_up &&
           ::waitpid(child, &stopped.status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(child, stopped.held ? signal : SIGKILL);
    ::waitpid(child, &stopped.status, 0);
    // Looked at after the child's end, so a lock that still names it was left behind.
    const std::string lock = lock_file_of(device);
    stopped.lock_left = !lock.empty() && lock_file_process(lock) == child;
    return stopped;
}

} // namespace corvane::test_support

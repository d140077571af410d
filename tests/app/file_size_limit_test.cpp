// SPDX-License-Identifier: GPL-3.0-or-later
// The window program under a file size limit of nothing (ulimit -f 0), the limit's signal at its
// default as a shell leaves it: the lock file of the port it opens at start cannot be written, and
// the program lives on and leaves none behind.
#include "link/serial_lock_files.h"
#include "phone/pseudo_terminal.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test_support;
namespace fs = std::filesystem;

TEST(Window_Program, with_no_room_for_its_lock_file_it_lives_on_and_leaves_none) {
    Pseudo_Terminal line;
    const std::string lock = lock_file_of(line.device_path());
    ASSERT_FALSE(lock.empty());
    // A copy of the program with its settings beside it, which name the port it opens.
    const Temp_Folder folder;
    const auto program = folder / "Corvane_Programmer";
    fs::copy_file(CORVANE_PROGRAMMER_PATH, program);
    write_bytes(folder / "Corvane_Programmer.ini",
                "[Settings]\r\nPort_Number=" + line.device_path() + "\r\n");
    // The serial layer makes its lock file and, when it cannot write it, removes it again.
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, fs::path(lock).parent_path().c_str(), IN_DELETE), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        const int nowhere = ::open("/dev/null", O_RDWR);
        ::dup2(nowhere, STDOUT_FILENO);
        ::dup2(nowhere, STDERR_FILENO);
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit nothing{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &nothing);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    bool removed = false;
    int status = 0;
    bool ended = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!removed && !ended && std::chrono::steady_clock::now() < give_up) {
        pollfd event{watch, POLLIN, 0};
        if (::poll(&event, 1, 100) > 0) {
            alignas(inotify_event) char buffer[4096];
            const ssize_t count = ::read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < count;) {
                const auto* change = reinterpret_cast<const inotify_event*>(buffer + at);
                removed |= change->len > 0 && fs::path(lock).filename() == change->name;
                at += static_cast<ssize_t>(sizeof(inotify_event) + change->len);
            }
        }
        ended = ::waitpid(child, &status, WNOHANG) == child;
    }
    ::close(watch);
    EXPECT_FALSE(ended) << "ended with status " << status;
    EXPECT_TRUE(removed);
    if (!ended) {
        ::kill(child, SIGTERM);
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    EXPECT_FALSE(fs::exists(lock));
}

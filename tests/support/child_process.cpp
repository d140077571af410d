// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/child_process.h"

#include "model/error.h"

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test_support {

namespace {

// Forks a child for a test's action and brings its result back through a pipe as one message,
// whose first byte tells its kind: S for skipped, E for an error, O for an answer. In the child
// the order is fixed: give up root if asked, prepare, act, report, leave. The parent reads until
// the pipe closes, reaps the child and sorts the message into a Child_Outcome. Handing over a file
// uses the same lookup of "nobody" as the child, so owner and user agree.
struct Unprivileged_User {
    uid_t uid;
    gid_t gid;
};

// Falls back to 65534 for both numbers when the system has no entry named "nobody".
Unprivileged_User nobody() {
    const passwd* entry = ::getpwnam("nobody");
    return entry ? Unprivileged_User{entry->pw_uid, entry->pw_gid}
                 : Unprivileged_User{65534, 65534};
}

void report(int pipe_end, char kind, const std::string& text) {
    // The kind byte makes every message at least one character long, so an empty answer in the
    // parent can only mean that nothing was reported.
    std::string message = kind + text;
    [[maybe_unused]] ssize_t written = ::write(pipe_end, message.data(), message.size());
}

std::string become_nobody() {
    if (::geteuid() != 0)
        return {};
    const Unprivileged_User user = nobody();
    // The groups must go before the user: once setuid has given up root, the process may no longer
    // change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)
        return "cannot drop root rights to run as nobody (errno " + std::to_string(errno) + ")";
    return {};
}

} // namespace

Child_Outcome ask_in_child(bool unprivileged, const std::function<void()>& prepare,
                           const std::function<std::string()>& action) {
    int ends[2];
    if (::pipe(ends) != 0)
        throw std::runtime_error("pipe failed");
    pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    // The child leaves by _exit on its reporting paths, so it neither returns into the test runner
    // nor runs its exit handlers a second time.
    if (child == 0) {
        ::close(ends[0]);
        std::string refused = unprivileged ? become_nobody() : std::string();
        if (!refused.empty()) {
            report(ends[1], 'S', refused);
            ::_exit(0);
        }
        // The preparation has its own try block, because only here does Child_Skip mean a skipped
        // case.
        try {
            prepare();
        } catch (const Child_Skip& e) {
            report(ends[1], 'S', e.what());
            ::_exit(0);
        } catch (const std::exception& e) {
            report(ends[1], 'E', std::string("unexpected: ") + e.what());
            ::_exit(0);
        }
        try {
            report(ends[1], 'O', action());
        } catch (const Error& e) {
            report(ends[1], 'E', e.what());
        } catch (const std::exception& e) {
            report(ends[1], 'E', std::string("unexpected: ") + e.what());
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string answer;
    char buffer[4096];
    ssize_t count;
    // The loop ends when the last write end is closed, which is why the parent has closed its own
    // copy first. A read broken off by a signal is tried again.
    while ((count = ::read(ends[0], buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR))
        if (count > 0)
            answer.append(buffer, static_cast<std::size_t>(count));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (answer.empty())
        return {{},
                "unexpected: the child ended without an answer (status " + std::to_string(status) +
                    ")",
                {}};
    switch (answer[0]) {
    case 'S':
        return {answer.substr(1), {}, {}};
    case 'E':
        return {{}, answer.substr(1), {}};
    default:
        return {{}, {}, answer.substr(1)};
    }
}

Child_Outcome run_in_child(bool unprivileged, const std::function<void()>& prepare,
                           const std::function<void()>& action) {
    return ask_in_child(unprivileged, prepare, [&] {
        // An action that succeeds sends just "O", which gives an outcome with all three texts
        // empty.
        action();
        return std::string();
    });
}

void hand_to_unprivileged(const std::string& path) {
    if (::geteuid() != 0)
        return;
    const Unprivileged_User user = nobody();
    if (::chown(path.c_str(), user.uid, user.gid) != 0)
        throw std::runtime_error("cannot hand " + path + " to nobody");
}

} // namespace corvane::test_support

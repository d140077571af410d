#include "tests/storage/storage_test_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test_support {

fs::path fixture(const std::string& name) {
    return fs::path(CORVANE_FIXTURES) / name;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

void report(int pipe_end, char kind, const std::string& text) {
    std::string message = kind + text;
    [[maybe_unused]] ssize_t written = ::write(pipe_end, message.data(), message.size());
}

std::string become_nobody() {
    if (::geteuid() != 0)
        return {};
    const passwd* nobody = ::getpwnam("nobody");
    uid_t uid = nobody ? nobody->pw_uid : 65534;
    gid_t gid = nobody ? nobody->pw_gid : 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
        return "cannot drop root rights to run as nobody (errno " + std::to_string(errno) + ")";
    return {};
}

} // namespace

Child_Outcome run_in_child(bool unprivileged, const std::function<void()>& prepare,
                           const std::function<void()>& action) {
    int ends[2];
    if (::pipe(ends) != 0)
        throw std::runtime_error("pipe failed");
    pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(ends[0]);
        std::string refused = unprivileged ? become_nobody() : std::string();
        if (!refused.empty()) {
            report(ends[1], 'S', refused);
            ::_exit(0);
        }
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
            action();
            report(ends[1], 'O', "");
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
    while ((count = ::read(ends[0], buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR))
        if (count > 0)
            answer.append(buffer, static_cast<std::size_t>(count));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (answer.empty())
        return {{},
                "unexpected: the child ended without an answer (status " + std::to_string(status) +
                    ")"};
    if (answer[0] == 'S')
        return {answer.substr(1), {}};
    return {{}, answer[0] == 'E' ? answer.substr(1) : std::string()};
}

} // namespace corvane::test_support

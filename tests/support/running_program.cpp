// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/running_program.h"

#include "tests/support/temp_folder.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test_support {

// Keeps a program running beside the test, with its output in a pipe and its errors in a temporary
// file. next_line hands out whole lines as they come, wait takes the rest and the exit status, and
// the destructor kills a program that was not waited for. Once reaped, the child is set to -1, so
// that no signal goes to a process number the system may have given away again.
Running_Program::Running_Program(const std::string& program, std::vector<std::string> args,
                                 int err_fd) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0)
        return;
    char err_name[] = "/tmp/corvane-err-XXXXXX";
    // mkstemp writes the real name over the X characters, so the name is copied only after the
    // call. With err_fd the file stays empty.
    const int err_file = ::mkstemp(err_name);
    m_err_file = err_name;
    m_child = ::fork();
    if (m_child == 0) {
        ::dup2(pipe_ends[1], STDOUT_FILENO);
        ::dup2(err_fd >= 0 ? err_fd : err_file, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(err_file);
    ::close(pipe_ends[1]);
    m_out = pipe_ends[0];
}

Running_Program::~Running_Program() {
    if (m_child > 0) {
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
    if (m_out >= 0)
        ::close(m_out);
    if (!m_err_file.empty())
        ::unlink(m_err_file.c_str());
}

std::optional<std::string> Running_Program::next_line(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Looked for before polling, since one read can bring several lines: after "a\nb\nc" the
        // next two calls return "a" and "b" at once, and "c" waits for its newline.
        if (const std::size_t at = m_unread.find('\n'); at != std::string::npos) {
            std::string line = m_unread.substr(0, at);
            m_unread.erase(0, at + 1);
            return line;
        }
        // Measured against a fixed end, so the limit covers the whole call and output arriving in
        // small pieces does not extend it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        pollfd p{m_out, POLLIN, 0};
        if (m_out < 0 || left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char buffer[512];
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        if (n <= 0) {
            m_output_ended = true;
            return std::nullopt;
        }
        m_unread.append(buffer, static_cast<std::size_t>(n));
        m_all_out.append(buffer, static_cast<std::size_t>(n));
    }
}

void Running_Program::send_signal(int signal) {
    if (m_child > 0)
        ::kill(m_child, signal);
}

Result Running_Program::wait() {
    char buffer[512];
    // The pipe is emptied before waiting: a program blocked on a full pipe would never end.
    for (ssize_t n; m_out >= 0 && (n = ::read(m_out, buffer, sizeof buffer)) > 0;)
        m_all_out.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    ::waitpid(m_child, &status, 0);
    m_child = -1;
    m_end_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, m_all_out, read_bytes(m_err_file)};
}

} // namespace corvane::test_support

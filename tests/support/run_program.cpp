// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/run_program.h"

#include "tests/support/temp_folder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace corvane::test_support {

// Runs a program to its end and collects its output from files in a temporary folder. Files need
// no reader while the program runs, so run can wait first and read afterwards, however much is
// printed. last_line ignores newlines at the end: "a\nb\n\n" gives "b".
std::string Result::last_line() const {
    std::string text = out;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
}

Result run(const std::string& program, std::vector<std::string> args, int err_fd) {
    const Temp_Folder dir;
    pid_t child = fork();
    if (child == 0) {
        // A child that cannot take its output files runs nothing: its output would be lost.
        if (!freopen((dir / "out").c_str(), "w", stdout))
            _exit(126);
        if (err_fd >= 0)
            dup2(err_fd, STDERR_FILENO);
        else if (!freopen((dir / "err").c_str(), "w", stderr))
            _exit(126);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (auto& a : args)
            argv.push_back(a.data());
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; the caller then sees exit code 127.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_bytes(dir / "out"),
            err_fd >= 0 ? std::string() : read_bytes(dir / "err")};
}

} // namespace corvane::test_support

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/run_program.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace corvane::test_support {

// A program started with its standard output on a pipe, which the test reads line by line while
// the program runs, to act on what it says (put the next SIM in, stop it).
class Running_Program {
public:
    // With `err_fd`, its standard error is that descriptor (a terminal, say), and wait() gives
    // none.
    Running_Program(const std::string& program, std::vector<std::string> args, int err_fd = -1);
    ~Running_Program(); // a program still running is killed
    Running_Program(const Running_Program&) = delete;
    Running_Program& operator=(const Running_Program&) = delete;

    // The next line of its output without its line end; nothing once its output has ended, or
    // after `limit` without a whole line.
    std::optional<std::string> next_line(std::chrono::milliseconds limit);
    bool output_ended() const { return m_output_ended; }
    void send_signal(int signal);
    // Waits for its end: the exit code (-1 after a signal, see end_signal), what it wrote to
    // standard output (the lines read included) and to standard error.
    Result wait();
    int end_signal() const { return m_end_signal; }

private:
    pid_t m_child = -1;
    int m_out = -1;
    std::string m_err_file;
    std::string m_all_out;
    std::string m_unread;
    int m_end_signal = 0;
    bool m_output_ended = false;
};

} // namespace corvane::test_support

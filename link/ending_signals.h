// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <functional>
#include <memory>

namespace corvane {

// SIGINT (Ctrl-C) and SIGTERM (kill, the end of a session) end a program at once, and a port it
// holds then keeps its lock file, which shuts other programs out until someone removes it. While
// one of these lives, the first such signal is handed to `on_signal` from the event loop instead,
// so that the program can end in order and let its port go; a second one ends the program at
// once. One at a time. (Windows: Ctrl-C and Ctrl-Break are handed on as SIGINT. A console window
// that is closed ends the program within seconds whatever it does; the port, which Windows locks
// by its open handle alone, goes with it.)
class Ending_Signals {
public:
    explicit Ending_Signals(std::function<void(int signal)> on_signal);
    // The signals are handled as before again; one that came and was not handed on yet, because
    // the event loop did not run since, is handed on first.
    ~Ending_Signals();
    Ending_Signals(const Ending_Signals&) = delete;
    Ending_Signals& operator=(const Ending_Signals&) = delete;

private:
    // What the platform needs to catch the signals and wake the event loop with them.
    struct Catcher;

    void hand_on();

    std::function<void(int)> m_on_signal;
    std::unique_ptr<Catcher> m_catcher;
};

// How a command-line program is stopped in order, and what it ends with then, for its help:
// "Ctrl-C or SIGTERM", "130 or 143".
const char* stopping_signals_in_words();
const char* stopped_exit_codes_in_words();

// Ends the program as `signal` does by itself: a shell then knows that the program was stopped,
// and a loop of commands stops with it.
[[noreturn]] void end_by_signal(int signal);

} // namespace corvane

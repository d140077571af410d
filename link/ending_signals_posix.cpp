// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ending_signals.h"

#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace corvane {

namespace {

// The handler may do next to nothing: it writes the signal's number where the event loop reads,
// and leaves the next signal to end the program at once.
int signal_pipe[2] = {-1, -1};

void note_signal(int signal) {
    const int saved = errno;
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    ::sigaction(SIGINT, &by_default, nullptr);
    ::sigaction(SIGTERM, &by_default, nullptr);
    const unsigned char number = static_cast<unsigned char>(signal);
    (void)!::write(signal_pipe[1], &number, 1);
    errno = saved;
}

} // namespace

struct Ending_Signals::Catcher {
    QSocketNotifier notifier{signal_pipe[0], QSocketNotifier::Read};
    struct sigaction interrupt {};
    struct sigaction terminate {};
};

Ending_Signals::Ending_Signals(std::function<void(int signal)> on_signal)
    : m_on_signal(std::move(on_signal)) {
    if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep ending the program at once
    m_catcher = std::make_unique<Catcher>();
    QObject::connect(&m_catcher->notifier, &QSocketNotifier::activated, [this] { hand_on(); });
    struct sigaction noted {};
    noted.sa_handler = note_signal;
    sigemptyset(&noted.sa_mask);
    // Interrupted system calls go on as if nothing came.
    noted.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &noted, &m_catcher->interrupt);
    ::sigaction(SIGTERM, &noted, &m_catcher->terminate);
}

Ending_Signals::~Ending_Signals() {
    if (!m_catcher)
        return;
    ::sigaction(SIGINT, &m_catcher->interrupt, nullptr);
    ::sigaction(SIGTERM, &m_catcher->terminate, nullptr);
    m_catcher.reset();
    hand_on();
    ::close(signal_pipe[0]);
    ::close(signal_pipe[1]);
    signal_pipe[0] = signal_pipe[1] = -1;
}

void Ending_Signals::hand_on() {
    unsigned char number = 0;
    if (::read(signal_pipe[0], &number, 1) == 1 && m_on_signal)
        m_on_signal(number);
}

const char* stopping_signals_in_words() {
    return "Ctrl-C or SIGTERM";
}

const char* stopped_exit_codes_in_words() {
    return "130 or 143";
}

void end_by_signal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only_this;
    sigemptyset(&only_this);
    sigaddset(&only_this, signal);
    ::sigprocmask(SIG_UNBLOCK, &only_this, nullptr);
    ::raise(signal);
    ::_exit(128 + signal); // not reached: the signal ends the program
}

} // namespace corvane

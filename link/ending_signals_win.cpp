// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ending_signals.h"

#include <QMetaObject>
#include <QObject>

#include <windows.h>

#include <atomic>
#include <mutex>

namespace corvane {

// Windows runs a console's control handler on a thread of its own. The handler posts to an object
// of the main thread, which hands the signal on from the event loop.
struct Ending_Signals::Catcher {
    Ending_Signals* owner;
    QObject receiver{};
    bool handed_on = false;

    static BOOL WINAPI note_control(DWORD kind);
    static std::mutex catching;
    static Catcher* current; // the one that catches now
    static std::atomic<bool> noted;

    void post() {
        QMetaObject::invokeMethod(&receiver, [this] { owner->hand_on(); }, Qt::QueuedConnection);
    }
};

std::mutex Ending_Signals::Catcher::catching;
Ending_Signals::Catcher* Ending_Signals::Catcher::current = nullptr;
std::atomic<bool> Ending_Signals::Catcher::noted{false};

BOOL WINAPI Ending_Signals::Catcher::note_control(DWORD kind) {
    if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT)
        return FALSE;
    // A second one ends the program at once, as the system does by default.
    if (noted.exchange(true))
        return FALSE;
    const std::lock_guard lock(catching);
    if (!current)
        return FALSE;
    current->post();
    return TRUE;
}

Ending_Signals::Ending_Signals(std::function<void(int signal)> on_signal)
    : m_on_signal(std::move(on_signal)), m_catcher(std::make_unique<Catcher>(this)) {
    Catcher::noted = false;
    {
        const std::lock_guard lock(Catcher::catching);
        Catcher::current = m_catcher.get();
    }
    SetConsoleCtrlHandler(Catcher::note_control, TRUE);
}

Ending_Signals::~Ending_Signals() {
    SetConsoleCtrlHandler(Catcher::note_control, FALSE);
    {
        const std::lock_guard lock(Catcher::catching);
        Catcher::current = nullptr;
    }
    hand_on();
    Catcher::noted = false;
}

void Ending_Signals::hand_on() {
    if (Catcher::noted && !m_catcher->handed_on && m_on_signal) {
        m_catcher->handed_on = true;
        m_on_signal(SIGINT);
    }
}

const char* stopping_signals_in_words() {
    return "Ctrl-C or Ctrl-Break";
}

const char* stopped_exit_codes_in_words() {
    return "0xC000013A";
}

void end_by_signal(int) {
    // What a console program stopped by Ctrl-C ends with.
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

} // namespace corvane

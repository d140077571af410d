// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/qt_event_pump.h"

#include <QCoreApplication>

namespace corvane {

// Runs passes of the Qt event loop for code that must wait: one handles what is pending, one
// sleeps until something arrives, and one bounds that sleep with a timer. The tick timer's handler
// is called from such passes too.
void Qt_Event_Pump::process_pending() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Qt_Event_Pump::wait_for_events() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void Qt_Event_Pump::wait_for_events_at_most(std::chrono::milliseconds at_most) {
    // The single shot only wakes the loop; it has no handler of its own.
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    m_wake.start(at_most);
    wait_for_events();
    // Another event may have ended the wait early; a timer left running would then cut a later
    // wait short.
    m_wake.stop();
}

Qt_Timer1::Qt_Timer1(std::function<void()> on_tick, int interval_ms) {
    m_timer.setInterval(interval_ms);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, std::move(on_tick));
}

// Enabling a running timer leaves it alone, since start() would begin its interval anew and put
// off the next tick.
void Qt_Timer1::set_enabled(bool enabled) {
    if (!enabled)
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

} // namespace corvane

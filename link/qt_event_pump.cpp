#include "link/qt_event_pump.h"

#include <QCoreApplication>

namespace corvane {

void Qt_Event_Pump::process_pending() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Qt_Event_Pump::wait_for_events() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void Qt_Event_Pump::wait_for_events_at_most(std::chrono::milliseconds at_most) {
    // The single shot only wakes the loop; it has no handler of its own.
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    wake_.start(at_most);
    wait_for_events();
    wake_.stop();
}

Qt_Timer1::Qt_Timer1(std::function<void()> on_tick, int interval_ms) {
    timer_.setInterval(interval_ms);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, std::move(on_tick));
}

void Qt_Timer1::set_enabled(bool enabled) {
    if (!enabled)
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start();
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/event_pump.h"

#include <QTimer>

#include <functional>

namespace corvane {

// The event loop of the running QCoreApplication (or QApplication).
class Qt_Event_Pump final : public Event_Pump {
public:
    void process_pending() override;
    void wait_for_events() override;
    void wait_for_events_at_most(std::chrono::milliseconds at_most) override;

private:
    QTimer m_wake;
};

// Timer1 on a QTimer: every tick calls on_tick, the owner's handler.
class Qt_Timer1 final : public Tick_Timer {
public:
    explicit Qt_Timer1(std::function<void()> on_tick, int interval_ms = 100);

    void set_enabled(bool enabled) override;
    bool enabled() const override { return m_timer.isActive(); }
    int interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

} // namespace corvane

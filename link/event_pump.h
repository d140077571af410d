// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace corvane {

// The event loop as the AT exchange drives it while it waits.
class Event_Pump {
public:
    virtual ~Event_Pump() = default;
    // Handles every event that is waiting and returns once none is left.
    virtual void process_pending() = 0;
    // Sleeps until at least one event has come (a byte, a timer tick, operator input), then
    // handles every event that is waiting.
    virtual void wait_for_events() = 0;
    // As wait_for_events, but returns after `at_most` also when nothing has come.
    virtual void wait_for_events_at_most(std::chrono::milliseconds at_most) {
        (void)at_most;
        process_pending();
    }
};

// The exchange's Timer1: a repeating tick whose handler the owner connects to Timeout_Tick.
class Tick_Timer {
public:
    virtual ~Tick_Timer() = default;
    // Enabling a stopped timer starts a full interval; enabling a running one changes nothing.
    virtual void set_enabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
    virtual int interval() const = 0; // milliseconds
};

} // namespace corvane

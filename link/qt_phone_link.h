// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/at_exchange.h"
#include "link/qt_event_pump.h"

namespace corvane {

// The AT exchange wired to the Qt event loop and a 100 ms Timer1, for a window program or a
// command-line one alike. Needs a running QCoreApplication.
class Qt_Phone_Link {
public:
    Qt_Phone_Link(const Port_Handle& port_handle, const Port_Settings& settings)
        : m_timer1([this] { m_exchange.Timeout_Tick(); }),
          m_exchange(port_handle, settings, m_pump, m_timer1) {}

    At_Exchange& exchange() { return m_exchange; }

private:
    Qt_Event_Pump m_pump;
    Qt_Timer1 m_timer1;
    At_Exchange m_exchange;
};

} // namespace corvane

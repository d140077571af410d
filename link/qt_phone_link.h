#pragma once

#include "link/at_exchange.h"
#include "link/qt_event_pump.h"

namespace corvane {

// The AT exchange wired to the Qt event loop and a 100 ms Timer1, for a window program or a
// command-line one alike. Needs a running QCoreApplication.
class Qt_Phone_Link {
public:
    Qt_Phone_Link(const Port_Handle& port_handle, const Port_Settings& settings)
        : timer1_([this] { exchange_.Timeout_Tick(); }),
          exchange_(port_handle, settings, pump_, timer1_) {}

    At_Exchange& exchange() { return exchange_; }

private:
    Qt_Event_Pump pump_;
    Qt_Timer1 timer1_;
    At_Exchange exchange_;
};

} // namespace corvane

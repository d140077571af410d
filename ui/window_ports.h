// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/port_opener.h"
#include "model/error.h"
#include "ui/program_state.h"
#include "ui/window_trace.h"

namespace corvane {

// The ports the window program opens by name, and the trace of what goes over them that the
// settings file may ask for. The program adds the lines it provides itself (the "DEMO" phone) to
// `opener()` before the trace is opened, so that the trace knows them.
class Window_Ports {
public:
    Port_Opener& opener() { return m_opener; }

    // Once the main window's creation handler has read the settings: opens the trace (see
    // window_trace.h) and sends every port's bytes through it from then on.
    void open_trace(const Program_State& state, Error_Sink& errors);
    Exchange_Trace* trace() { return m_trace.trace(); }

private:
    Port_Opener m_opener;
    Window_Trace m_trace;
};

} // namespace corvane

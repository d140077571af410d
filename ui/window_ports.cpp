// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_ports.h"

namespace corvane {

void Window_Ports::open_trace(const Program_State& state, Error_Sink& errors) {
    m_trace.open(state.Exe_Dir, state.settings, m_opener, errors);
    // Must follow open(): trace() is null before it, and stays null when there is no trace.
    m_opener.trace_through(m_trace.trace());
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

namespace corvane {

Program::Program() : Program(Options{}) {}

Program::Program(Options options)
    : m_errors(options.errors ? *options.errors : m_error_box),
      m_beeper(options.beeper ? *options.beeper : m_system_beeper),
      m_form1({m_state, m_errors, m_beeper, std::move(options.exe_dir), {}}),
      m_form2(m_state, m_port, m_errors) {
    provide_demo_port(m_ports.opener(), m_demo_phone);
    // The main window's creation handler has read the settings; the port opens later.
    m_ports.open_trace(m_state, m_errors);
    m_form1.trace_exchange(m_ports.trace());
    m_form1.set_settings_dialog(&m_form2);
}

} // namespace corvane

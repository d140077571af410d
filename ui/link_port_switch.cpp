// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/link_port_switch.h"

#include "link/comm_functions.h"
#include "link/port_names.h"
#include "link/serial_device.h"

namespace corvane {

// Carries out port operations on a shared handle: port texts are turned into port names before
// opening or checking, and questions about presence go to the handle's current line, if it has
// one. The presence callback is stored so that it reaches lines opened later too.
void Link_Port_Switch::close_port() {
    Close_Port(m_handle);
}

void Link_Port_Switch::open_port(const std::string& port_text, const std::string& baud_rate,
                                 const std::string& parity) {
    m_handle = m_opener.Open_Port(port_name_from_text(port_text), baud_rate, parity);
    // Opening may leave the handle without a line; a line that is there needs the stored callback,
    // since it was not there when on_presence_change ran.
    if (Serial_Line* line = m_handle.line())
        line->on_presence_change(m_presence_changed);
}

bool Link_Port_Switch::names_port(const std::string& port_text) const {
    const std::string name = port_name_from_text(port_text);
    return m_opener.provides(name) || is_serial_device(device_for_port_name(name));
}

bool Link_Port_Switch::port_gone() const {
    const Serial_Line* line = m_handle.line();
    return line && line->gone();
}

bool Link_Port_Switch::reconnect() {
    Serial_Line* line = m_handle.line();
    return line && line->reconnect();
}

void Link_Port_Switch::on_presence_change(std::function<void()> changed) {
    m_presence_changed = std::move(changed);
    if (Serial_Line* line = m_handle.line())
        line->on_presence_change(m_presence_changed);
}

} // namespace corvane

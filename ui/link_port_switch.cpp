#include "ui/link_port_switch.h"

#include "link/comm_functions.h"
#include "link/port_names.h"
#include "link/serial_device.h"

namespace corvane {

void Link_Port_Switch::close_port() {
    Close_Port(handle_);
}

void Link_Port_Switch::open_port(const std::string& port_text, const std::string& baud_rate,
                                 const std::string& parity) {
    handle_ = opener_.Open_Port(port_name_from_text(port_text), baud_rate, parity);
    if (Serial_Line* line = handle_.line())
        line->on_presence_change(presence_changed_);
}

bool Link_Port_Switch::names_port(const std::string& port_text) const {
    const std::string name = port_name_from_text(port_text);
    return opener_.provides(name) || is_serial_device(device_for_port_name(name));
}

bool Link_Port_Switch::port_gone() const {
    const Serial_Line* line = handle_.line();
    return line && line->gone();
}

bool Link_Port_Switch::reconnect() {
    Serial_Line* line = handle_.line();
    return line && line->reconnect();
}

void Link_Port_Switch::on_presence_change(std::function<void()> changed) {
    presence_changed_ = std::move(changed);
    if (Serial_Line* line = handle_.line())
        line->on_presence_change(presence_changed_);
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/comm_functions.h"

#include "link/line_parity.h"
#include "link/permission_remedy.h"
#include "link/port_names.h"
#include "link/serial_device.h"
#include "link/system_serial_line.h"
#include "model/integer_text.h"

namespace corvane {

Port_Handle Open_Port(std::string_view port_name, std::string_view baud_text,
                      std::string_view parity_text) {
    // Converted first, so that a bad baud text leaves no port open behind the error.
    const std::int32_t baud = str_to_int(baud_text);
    const Line_Parity parity = parity_from_text(parity_text);
    if (auto why = why_no_port_name(port_name))
        return Port_Handle::failed(std::move(*why));
    const std::string device = device_for_port_name(port_name);
    if (device.empty())
        return Port_Handle::failed("no port is chosen");
    // A console, the program's own terminal or a file is refused before it is opened: opening
    // would already change it. A path where nothing is goes on to fail with the system's words.
    if (std::string refused = not_a_serial_device(device); !refused.empty())
        return Port_Handle::failed(std::move(refused));
    std::string why;
    if (auto line = open_system_serial_line(device, baud, parity, why))
        return Port_Handle(std::move(line));
    if (const std::string remedy = permission_remedy(device); !remedy.empty())
        why += "\n" + remedy;
    return Port_Handle::failed(std::move(why));
}

void Close_Port(Port_Handle& handle) {
    if (Serial_Line* line = handle.line())
        line->close();
    handle = Port_Handle();
}

} // namespace corvane

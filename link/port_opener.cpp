// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_opener.h"

#include "link/comm_functions.h"
#include "link/port_names.h"
#include "link/tracing_line.h"
#include "model/integer_text.h"

namespace corvane {

// Opens a port by its name, from a line maker registered under that name or else from the
// machine's devices. Every opening checks the name first, then looks it up, and passes the result
// through the trace if one is set; the settings' port goes the same way. Registering a name again
// replaces its earlier maker.
void Port_Opener::provide(std::string name, Line_Maker make) {
    m_provided[std::move(name)] = std::move(make);
}

Port_Handle Port_Opener::Open_Port(std::string_view port_name, std::string_view baud_text,
                                   std::string_view parity_text) const {
    Port_Handle port = open_untraced(port_name, baud_text, parity_text);
    // A failed handle goes to traced_port as well, not only an open one.
    if (m_trace)
        return traced_port(std::move(port), *m_trace);
    return port;
}

Port_Handle Port_Opener::open_untraced(std::string_view port_name, std::string_view baud_text,
                                       std::string_view parity_text) const {
    // Checked before anything is opened or locked, the provided lines included.
    if (auto why = why_no_port_name(port_name))
        return Port_Handle::failed(std::move(*why));
    const auto found = m_provided.find(port_name);
    // The namespace is spelled out because the plain name would find this class's own Open_Port,
    // which calls this method.
    if (found == m_provided.end())
        return corvane::Open_Port(port_name, baud_text, parity_text);
    const std::int32_t baud = str_to_int(baud_text);
    return found->second(baud);
}

Port_Handle Port_Opener::open_configured_port(const Port_Settings& settings) const {
    return Open_Port(port_name_from_text(settings.Port_Number), settings.Baud_Rate,
                     settings.Parity);
}

} // namespace corvane

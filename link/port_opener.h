// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/exchange_trace.h"
#include "link/port_handle.h"
#include "model/port_settings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace corvane {

// The ports a program opens by name: the serial devices of the machine, and the lines the program
// provides itself under a name of their own, such as the simulated phone under "DEMO". The window
// and the command line open every port through one of these.
class Port_Opener {
public:
    // Opens the line for a baud rate: an open handle, or a failed one with its reason.
    using Line_Maker = std::function<Port_Handle(std::int32_t baud)>;

    // `name` is matched exactly and comes before any device of that name.
    void provide(std::string name, Line_Maker make);
    bool provides(std::string_view name) const { return m_provided.contains(name); }

    // From now on every port opened here writes what goes over its wire to `trace` (nullptr: no
    // trace), reopens included (see tracing_line.h).
    void trace_through(Exchange_Trace* trace) { m_trace = trace; }

    // Open_Port of comm_functions.h, for the provided lines as for the devices; the baud text is
    // checked the same way for both. A name with a control byte is refused for both.
    Port_Handle Open_Port(std::string_view port_name, std::string_view baud_text,
                          std::string_view parity_text) const;
    // The port that the settings dialog's whole port text names (see port_name_from_text).
    Port_Handle open_configured_port(const Port_Settings& settings) const;

private:
    Port_Handle open_untraced(std::string_view port_name, std::string_view baud_text,
                              std::string_view parity_text) const;

    std::map<std::string, Line_Maker, std::less<>> m_provided;
    Exchange_Trace* m_trace = nullptr;
};

} // namespace corvane

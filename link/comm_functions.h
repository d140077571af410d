#pragma once

#include "port_handle.h"
#include "port_settings.h"

#include <string>
#include <string_view>

namespace corvane {

// Opens and configures the port named `port_name` (see port_names.h): the baud text as a whole
// number, the parity by its text, 8 data bits, 1 stop bit, no flow control, RTS on, DTR off,
// opened for this program alone. A baud text that is not a whole number raises
// "'<text>' is not a valid integer value" before anything is opened. A port that cannot be opened
// gives the failed value, and last_open_error() tells why.
Port_Handle Open_Port(std::string_view port_name, std::string_view baud_text,
                      std::string_view parity_text);

// Releases the port, if there is one, and sets the handle to no port.
void Close_Port(Port_Handle& handle);

// The port of the settings dialog's whole port text, with its baud and parity texts.
Port_Handle open_configured_port(const Port_Settings& settings);

// Why the last Open_Port failed, e.g. "/dev/ttyS9: No such file or directory"; empty after one
// that succeeded.
const std::string& last_open_error();

} // namespace corvane

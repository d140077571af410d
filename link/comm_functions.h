// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/port_handle.h"

#include <string_view>

namespace corvane {

// Opens and configures the serial device that `port_name` names (see port_names.h): the baud text
// as a whole number, the parity by its text, 8 data bits, 1 stop bit, no flow control, RTS on,
// DTR off, locked as the device it is, so that no other opener gets it under any of its names.
// A baud text that is not a whole number raises "'<text>' is not a valid integer value" before
// anything is opened. A port that cannot be opened gives the failed value with its reason: the
// system's words with the usual remedy where there is one, "in use by another program", or
// "no port is chosen" for the empty name.
Port_Handle Open_Port(std::string_view port_name, std::string_view baud_text,
                      std::string_view parity_text);

// Releases the port, if there is one, and sets the handle to no port.
void Close_Port(Port_Handle& handle);

} // namespace corvane

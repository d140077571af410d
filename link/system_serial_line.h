// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/line_parity.h"
#include "link/serial_line.h"

#include <cstdint>
#include <memory>
#include <string>

namespace corvane {

// Opens the system's serial device `device` (as device_for_port_name gives it) as a raw 8-bit line
// at `baud` with one stop bit, no flow control, RTS on and DTR off, for this program alone:
// nullptr when it cannot be had, with the reason in `why` ("COM5: in use by another program").
// POSIX: Qt SerialPort on termios; Windows: the communications API.
std::unique_ptr<Serial_Line> open_system_serial_line(const std::string& device, std::int32_t baud,
                                                     Line_Parity parity, std::string& why);

} // namespace corvane

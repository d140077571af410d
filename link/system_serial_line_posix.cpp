// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/system_serial_line.h"

#include "link/qt_serial_line.h"

namespace corvane {

// Hands the request to Qt_Serial_Line unchanged, so both the line and the text in `why` come from
// there.
std::unique_ptr<Serial_Line> open_system_serial_line(const std::string& device, std::int32_t baud,
                                                     Line_Parity parity, std::string& why) {
    return Qt_Serial_Line::open(device, baud, parity, why);
}

} // namespace corvane

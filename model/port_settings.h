// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// The serial-port settings and the answer limit, one record for the whole program. The settings
// file stores it; the settings dialog changes it; the phone link reads it.
struct Port_Settings {
    std::string Port_Number = "COM1 3F8h"; // the port as the dialog lists it; a label may follow
    std::string Baud_Rate = "9600";
    std::string Parity = "None";
    std::int32_t Timeout_for_command = 1000; // milliseconds one AT command waits for its verdict
};

} // namespace corvane

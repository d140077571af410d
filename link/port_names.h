#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The port's name in the settings dialog's text: a text starting with '/' is a device path up to
// its first blank (the rest is a label, as in "COM1 3F8h"); any other text gives its first four
// characters.
std::string port_name_from_text(std::string_view port_number);

// A port name whose first four characters are "DEMO" stands for the simulated phone inside the
// program.
bool is_demo_port_name(std::string_view port_name);

// The device that a port name opens: "COM1" to "COM9" are the first nine serial ports of the
// system (/dev/ttyS0 to /dev/ttyS8 on Linux); any other name is opened as it is.
std::string device_for_port_name(std::string_view port_name);

} // namespace corvane

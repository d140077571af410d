#pragma once

#include <string>
#include <string_view>

// POSIX: the names lead to device files under /dev. Another platform's rules would live in a
// file of their own beside this one, chosen by the build.
namespace corvane {

// The port's name in the settings dialog's text: the text up to its first blank, the rest being a
// label, as in "COM1 3F8h" or "/dev/serial/by-id/usb-FTDI-if00 FT232R USB UART".
std::string port_name_from_text(std::string_view port_number);

// The device that a port name opens. "COM1", "COM2", ... in any letter case are the serial ports
// of the system (/dev/ttyS0, /dev/ttyS1, ... on Linux); a bare name such as "ttyUSB0" lies in
// /dev; a name with a '/' in it is a path, opened as it is. The empty name opens nothing: no port
// is chosen.
std::string device_for_port_name(std::string_view port_name);

} // namespace corvane

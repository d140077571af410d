// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The port's name in the settings dialog's text: the text up to its first blank, the rest being a
// label, as in "COM1 3F8h" or "/dev/serial/by-id/usb-FTDI-if00 FT232R USB UART".
std::string port_name_from_text(std::string_view port_number);

// n of "COMn", n from 1 on, in any letter case; nothing for any other name.
std::optional<long> com_port_number(std::string_view name);

// The device that a port name opens (port_names_posix.cpp: device files under /dev). "COM1",
// "COM2", ... in any letter case are the serial ports of the system (/dev/ttyS0, /dev/ttyS1, ... on
// Linux); a bare name such as "ttyUSB0" lies in /dev; a name with a '/' in it is a path, opened as
// it is. The empty name opens nothing: no port is chosen. (port_names_win.cpp: every name is one
// of the system's devices, "COM5" is "\\.\COM5", as the communications API opens it.)
std::string device_for_port_name(std::string_view port_name);
// The name the user knows a device by, for messages: a Windows device path "\\.\COM5" is
// "COM5"; any other device is named by its path.
std::string port_name_of_device(std::string_view device);

// What --port takes, for the command line's help: the examples of names as this system has them,
// lines after the first indented by 21 blanks.
const char* port_name_examples();

// Why `port_name` names no port at all, or nothing when it may: a NUL or another control byte
// would cut the name short where the system takes it, so that the port and its lock file would be
// named differently; a name of more than port_name_limit bytes is no device's.
std::optional<std::string> why_no_port_name(std::string_view port_name);

inline constexpr std::size_t port_name_limit = 1024;

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace corvane {

// Whether a path leads to a line a phone can be on, judged without opening it: opening a terminal
// already changes it, and opening some serial adapters resets what hangs on them.
//
// A serial device is a terminal device of a serial driver or a pseudo-terminal (where the
// simulated phone answers), other than the terminal this program runs in and the terminal of
// any other session (a shell in another window, a login on a serial console). Consoles, /dev/tty
// and every file that is not a terminal are not. (Linux: the drivers' table and /proc.)

// Empty when `device` is such a serial device or nothing exists at the path; otherwise why it is
// not one, such as "/dev/tty1: a virtual console, not a serial port".
std::string not_a_serial_device(const std::string& device);

// `device` exists and is a serial device.
bool is_serial_device(const std::string& device);

// `device` leads to the device side of a pseudo-terminal, whatever the checks above say of it.
bool is_pseudo_terminal(const std::string& device);

// The device node that `device` leads to, every symbolic link followed ("/dev/ttyUSB0" for a
// /dev/serial/by-id link); `device` itself when it leads nowhere.
std::string device_node(const std::string& device);

// `path` may still be on its way to a longer path that exists: it names a folder, or it is the
// beginning of the name of something in its folder ("/dev/ttyS" of "/dev/ttyS0").
bool begins_an_existing_path(const std::string& path);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/port_settings.h"
#include "storage/settings_location.h"

#include <filesystem>

namespace corvane {

// The settings file "Corvane_Programmer.ini" of the program in the folder `exe_dir` (where it lies:
// settings_location.h), section "Settings", keys "Port_Number", "Parity", "Baud_Rate" and
// "Timeout_for_command".

// Sets all four fields from the file. It never fails and never creates the file: an absent file,
// section or key, or a file that cannot be read, gives that field's default; a port name or a
// parity present with an empty value gives the empty text. A value that cannot be used (see
// setting_values.h), and a baud rate, parity or answer limit that the port or the timer cannot use
// (see port_setting_values.h), gives the default as an absent key does; the user learns of it from
// settings_problems.
void Load_Settings(Port_Settings& settings, const std::filesystem::path& exe_dir);

// Writes "Port_Number", "Baud_Rate" and "Timeout_for_command" (never "Parity"), each in place or
// added at the end of the section, keeping every other line of the file as it was; the folder of
// a file in the user's configuration folder is made when it is missing. The file is
// replaced whole, so a failure leaves it as it was; the failure is a corvane::Error
// "Unable to write to <full path>".
void Save_Settings(const Port_Settings& settings, const std::filesystem::path& exe_dir);

} // namespace corvane

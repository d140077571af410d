// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane {

// What the programs say about the settings file's values that cannot be used (see
// setting_values.h), one message a key, each naming the file, the key, what is wrong and what is
// used instead:
//   /home/ann/.config/corvane/Corvane_Programmer.ini: Port_Number holds the control byte 0 at
//   character 3; the default "COM1 3F8h" is used.
// Only the keys the programs read are looked at. Empty when every value can be used or the file
// cannot be read.
std::vector<std::string> settings_problems(const std::filesystem::path& exe_dir);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace corvane {

// The window's trace of every exchange with the phone, the same record `corvane --trace` writes:
// the key "Trace_File" of the settings file's [Settings] section holds the file's path. Off when
// the key is absent or empty, and when its value cannot be used (see setting_values.h).
// Never fails: a settings file that cannot be read gives off.
std::filesystem::path Load_Trace_File(const std::filesystem::path& exe_dir);

} // namespace corvane

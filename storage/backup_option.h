// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace corvane {

// The main window's option "Back up the SIM before Write and Erase", kept as the key
// "Backup_Before_Write" of the settings file's [Settings] section: "1" on, "0" off. Off when the
// key is absent or holds anything but a non-zero integer, so a settings file without it keeps
// Write SIM and Erase SIM as they always were.

// Never fails: a file that cannot be read gives off.
bool Load_Backup_Option(const std::filesystem::path& exe_dir);

// Writes the key in place, or adds it at the end of the section, keeping every other line as it
// was. A failure is a corvane::Error "Unable to write to <full path>" and leaves the file as it
// was.
void Save_Backup_Option(bool on, const std::filesystem::path& exe_dir);

} // namespace corvane

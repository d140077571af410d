// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace corvane {

// What the station window's last batch was started with, so that the next one, the next day
// too, starts from it. Kept in the settings file's section "Station": the keys "Template_File",
// "From_Template_File" (1: that file is the template; 0: the main window's fields), "Units_File",
// "Log_File", "Ports" and "Backup" (1 or 0).
struct Station_Choices {
    bool from_template_file = false;
    std::string template_file;
    std::string units_file;
    std::string log_file; // empty: beside the units file
    std::string ports;
    bool backup = false;

    bool operator==(const Station_Choices&) const = default;
};

// Never fails: an absent file or key, or a value that cannot be used (setting_values.h), gives
// the empty text or 0.
Station_Choices Load_Station_Choices(const std::filesystem::path& exe_dir);

// Writes the six keys in place or at the end of the section, every other line of the file kept
// as it was. A failure is a corvane::Error "Unable to write to <full path>", or one naming the
// value that cannot be kept and the file.
void Save_Station_Choices(const Station_Choices& choices, const std::filesystem::path& exe_dir);

} // namespace corvane

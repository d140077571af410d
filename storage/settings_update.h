// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/ini_text.h"

#include <filesystem>
#include <functional>
#include <string>

namespace corvane {

// The settings file's text, or the empty text when it cannot be read: every key then reads as
// absent.
std::string settings_file_text(const std::filesystem::path& exe_dir);

// Reads the settings file, lets `change` set its keys, and replaces the file whole, so every
// other line stays as it was and a failure leaves the file as it was. A missing file is started
// afresh; one that exists but cannot be read is not, as its other lines would be lost. A failure
// is a corvane::Error "Unable to write to <full path>".
void update_settings_file(const std::filesystem::path& exe_dir,
                          const std::function<void(Ini_Text&)>& change);

} // namespace corvane

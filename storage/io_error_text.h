// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace corvane {

// The message an operator reads when opening, reading or writing `file` failed with the system's
// error number: "File not found", "Invalid filename" (its folder does not exist), "Too many open
// files", "File access denied" (no right, or the name is a folder), "File too large" (beyond the
// file size limit, or beyond what is read of such a file), otherwise "I/O error <n>".
std::string io_error_text(int error_number, const std::filesystem::path& file);

} // namespace corvane

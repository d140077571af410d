// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace corvane {

// The batch PIN from the first line of `file` (a line end of either kind left out): 4 to 8
// digits. A file that cannot be read, or whose first line is no PIN, is a corvane::Error naming
// the file; the message never quotes what the file holds.
std::string read_batch_pin(const std::filesystem::path& file);

} // namespace corvane

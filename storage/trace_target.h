// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/posix_file.h"
#include "storage/trace_file.h"

#include <filesystem>
#include <string>
#include <vector>

namespace corvane {

// The platform's part of opening a trace file: opens `path` for writing without waiting, refuses
// anything but a regular file and any other name (a link) of one of `kept`, then empties it. A
// refusal is a corvane::Error that begins with `refused`.
Open_File open_trace_target(const std::filesystem::path& path, const std::vector<Kept_File>& kept,
                            const std::string& refused);

} // namespace corvane

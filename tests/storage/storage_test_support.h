// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/error.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test_support {

namespace fs = std::filesystem;

// Gives storage tests a fixture's path and a folder's bare entry names, so that leftover files
// show in one comparison.
fs::path fixture(const std::string& name);
std::vector<std::string> names_in(const fs::path& folder);

} // namespace corvane::test_support

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/storage/storage_test_support.h"

#include <algorithm>

namespace corvane::test_support {

// Builds fixture paths under CORVANE_FIXTURES and lists the names in a folder, sorted because a
// directory iterator promises no order.
fs::path fixture(const std::string& name) {
    return fs::path(CORVANE_FIXTURES) / name;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace corvane::test_support

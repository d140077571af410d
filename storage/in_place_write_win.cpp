// SPDX-License-Identifier: GPL-3.0-or-later
// On Windows a file is always replaced whole (file_replacement_win.cpp) and never written in
// place, so no write leaves a copy of earlier contents behind.
#include "storage/in_place_write.h"

namespace corvane {

std::vector<std::filesystem::path> unfinished_write_copies(const std::filesystem::path&) {
    return {};
}

} // namespace corvane

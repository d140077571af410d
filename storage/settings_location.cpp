// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/settings_location.h"

#include "storage/user_folders.h"

#include <system_error>

namespace corvane {

namespace {

constexpr const char* file_name = "Corvane_Programmer.ini";
constexpr const char* program_folder_name = "corvane";

// The install rules lay the desktop entry out in the data folder beside the bin folder; a
// program that finds it there runs from an installation, whatever its prefix.
bool is_installed(const std::filesystem::path& exe_dir) {
    std::error_code ignored;
    return std::filesystem::exists(exe_dir / CORVANE_INSTALLED_MARK, ignored);
}

} // namespace

bool program_folder_is_own(const std::filesystem::path& exe_dir) {
    return folder_is_writable(exe_dir) && !is_installed(exe_dir);
}

std::filesystem::path settings_file_path(const std::filesystem::path& exe_dir) {
    const std::filesystem::path beside = exe_dir / file_name;
    std::error_code ignored;
    if (std::filesystem::exists(beside, ignored) || program_folder_is_own(exe_dir))
        return beside;
    return user_config_folder() / program_folder_name / file_name;
}

} // namespace corvane

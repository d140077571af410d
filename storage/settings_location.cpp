#include "storage/settings_location.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace corvane {

namespace {

constexpr const char* file_name = "Corvane_Programmer.ini";
constexpr const char* program_folder_name = "corvane";

std::filesystem::path absolute_variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return {};
    return value;
}

std::filesystem::path home_folder() {
    if (auto home = absolute_variable("HOME"); !home.empty())
        return home;
    if (const passwd* account = ::getpwuid(::geteuid()); account && account->pw_dir)
        return account->pw_dir;
    return "/";
}

// The install rules lay the desktop entry out in the data folder beside the bin folder; a
// program that finds it there runs from an installation, whatever its prefix.
bool is_installed(const std::filesystem::path& exe_dir) {
    std::error_code ignored;
    return std::filesystem::exists(exe_dir / CORVANE_INSTALLED_MARK, ignored);
}

} // namespace

bool program_folder_is_own(const std::filesystem::path& exe_dir) {
    return ::access(exe_dir.c_str(), W_OK) == 0 && !is_installed(exe_dir);
}

std::filesystem::path user_config_folder() {
    if (auto config = absolute_variable("XDG_CONFIG_HOME"); !config.empty())
        return config;
    return home_folder() / ".config";
}

std::filesystem::path settings_file_path(const std::filesystem::path& exe_dir) {
    const std::filesystem::path beside = exe_dir / file_name;
    std::error_code ignored;
    if (std::filesystem::exists(beside, ignored) || program_folder_is_own(exe_dir))
        return beside;
    return user_config_folder() / program_folder_name / file_name;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/user_folders.h"

#include "model/error.h"
#include "storage/posix_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace corvane {

namespace {

// Finds the user's folders from the environment and makes, checks and closes off folders with
// POSIX calls. Both lookups take an XDG variable only when it begins with a slash; a relative or
// empty value counts as unset and a path under the home folder is built instead.
// make_private_folders and make_folder_private report trouble by exception, while
// folder_is_writable just answers false.
std::filesystem::path absolute_variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return {};
    return value;
}

std::filesystem::path home_folder() {
    if (auto home = absolute_variable("HOME"); !home.empty())
        return home;
    // Asked by the effective user id, the same id that make_folder_private compares a folder's
    // owner with.
    if (const passwd* account = ::getpwuid(::geteuid()); account && account->pw_dir)
        return account->pw_dir;
    return "/";
}

} // namespace

std::filesystem::path user_config_folder() {
    if (auto config = absolute_variable("XDG_CONFIG_HOME"); !config.empty())
        return config;
    return home_folder() / ".config";
}

std::filesystem::path user_state_folder() {
    if (auto state = absolute_variable("XDG_STATE_HOME"); !state.empty())
        return state;
    // HOME is read directly and not through home_folder, so that a missing one is an error instead
    // of falling back to the account's folder or the root.
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        throw Error("No folder for backups: neither XDG_STATE_HOME nor HOME is set");
    return std::filesystem::path(home) / ".local" / "state";
}

const char* settings_folder_in_words() {
    return "$XDG_CONFIG_HOME/corvane/, ~/.config/corvane/ by default";
}

const char* backups_folder_in_words() {
    return "$XDG_STATE_HOME/corvane/backups (default ~/.local/state/corvane/backups)";
}

void make_private_folders(const std::filesystem::path& folder) {
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        // A part that exists is passed over, so /a/b is tried as /, /a and /a/b. Mode 0700 goes
        // just to the folders made here.
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::filesystem::filesystem_error(
                "make a folder", made, std::error_code(errno, std::generic_category()));
    }
}

bool make_folder_private(const std::filesystem::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        throw Error(std::error_code(errno, std::generic_category()).message());
    if (!S_ISDIR(status.st_mode))
        throw Error("it is not a folder");
    if (status.st_uid != ::geteuid())
        throw Error("the folder belongs to another user (user id " + std::to_string(status.st_uid) +
                    "), who could read and change the backups");
    // Mode 0755 leaves 055 here and goes on to become 0700; 0500 leaves 0 and is not touched.
    if ((status.st_mode & 077) == 0)
        return false;
    if (::chmod(folder.c_str(), status.st_mode & 0700) != 0)
        throw Error("it is open to other users and cannot be made private: " +
                    std::error_code(errno, std::generic_category()).message());
    return true;
}

bool folder_is_writable(const std::filesystem::path& folder) {
    return ::access(folder.c_str(), W_OK) == 0;
}

} // namespace corvane

#include "storage/user_folders.h"

#include "model/error.h"
#include "storage/posix_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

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

} // namespace

std::filesystem::path user_config_folder() {
    if (auto config = absolute_variable("XDG_CONFIG_HOME"); !config.empty())
        return config;
    return home_folder() / ".config";
}

std::filesystem::path user_state_folder() {
    if (auto state = absolute_variable("XDG_STATE_HOME"); !state.empty())
        return state;
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        throw Error("No folder for backups: neither XDG_STATE_HOME nor HOME is set");
    return std::filesystem::path(home) / ".local" / "state";
}

void make_private_folders(const std::filesystem::path& folder) {
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::filesystem::filesystem_error(
                "make a folder", made, std::error_code(errno, std::generic_category()));
    }
}

bool folder_is_writable(const std::filesystem::path& folder) {
    return ::access(folder.c_str(), W_OK) == 0;
}

bool create_private_file(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw_system_error(errno);
    }
    ::close(fd);
    return true;
}

} // namespace corvane

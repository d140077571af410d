// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/process_names.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <signal.h>

namespace corvane {

namespace {

// What the kernel keeps of a name: 15 characters and the terminating zero.
constexpr std::size_t kept_name_length = 15;

std::string first_line(const std::string& path, char end) {
    std::ifstream file(path);
    std::string text;
    std::getline(file, text, end);
    return text;
}

} // namespace

std::string program_name(long process_id) {
    if (process_id <= 0)
        return {};
    const std::string folder = "/proc/" + std::to_string(process_id);
    const std::string name = first_line(folder + "/comm", '\n');
    if (name.size() < kept_name_length)
        return name;
    // The first word of the command line is the program as it was started. A process may also
    // have named itself anew, and then its name is no beginning of that word.
    const std::string started_as =
        std::filesystem::path(first_line(folder + "/cmdline", '\0')).filename().string();
    return started_as.starts_with(name) ? started_as : name;
}

bool process_exists(long process_id) {
    return process_id > 0 && (::kill(static_cast<pid_t>(process_id), 0) == 0 || errno == EPERM);
}

} // namespace corvane

#include "settings_file.h"

#include "error.h"
#include "file_replacement.h"
#include "ini_text.h"
#include "integer_text.h"
#include "posix_file.h"
#include "settings_location.h"

#include <cerrno>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <system_error>

namespace corvane {

namespace {

constexpr const char* section = "Settings";
// Far beyond any settings file; a larger one is left alone rather than read into memory.
constexpr std::size_t file_limit = 16 * 1024 * 1024;

// The user's configuration folder may not exist yet. Folders made for it are the user's alone,
// as the XDG base directory rules ask.
void make_folders(const std::filesystem::path& folder) {
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            throw_system_error(errno);
    }
}

} // namespace

void Load_Settings(Port_Settings& settings, const std::filesystem::path& exe_dir) {
    std::string bytes;
    try {
        bytes = read_whole_file(settings_file_path(exe_dir), file_limit);
    } catch (const std::system_error&) {
        // Whatever keeps the file from being read, every key then reads as absent.
    }
    const Ini_Text ini(bytes);
    const Port_Settings defaults;
    settings.Port_Number = ini.value(section, "Port_Number").value_or(defaults.Port_Number);
    settings.Parity = ini.value(section, "Parity").value_or(defaults.Parity);
    settings.Baud_Rate = ini.value(section, "Baud_Rate").value_or(defaults.Baud_Rate);
    auto timeout = ini.value(section, "Timeout_for_command");
    settings.Timeout_for_command =
        parse_integer(timeout.value_or("")).value_or(defaults.Timeout_for_command);
}

void Save_Settings(const Port_Settings& settings, const std::filesystem::path& exe_dir) {
    const std::filesystem::path path = settings_file_path(exe_dir);
    try {
        make_folders(path.parent_path());
        std::string bytes;
        try {
            bytes = read_whole_file(path, file_limit);
        } catch (const std::system_error& e) {
            // Only a file that is not there may be started afresh: one that exists but cannot be
            // read would lose its other lines.
            if (e.code().value() != ENOENT)
                throw;
        }
        Ini_Text ini(bytes);
        ini.set(section, "Port_Number", settings.Port_Number);
        ini.set(section, "Baud_Rate", settings.Baud_Rate);
        ini.set(section, "Timeout_for_command", std::to_string(settings.Timeout_for_command));
        replace_file(path, ini.bytes());
    } catch (const std::system_error&) {
        throw Error("Unable to write to " + path.string());
    } catch (const std::invalid_argument&) {
        throw Error("Unable to write to " + path.string());
    }
}

} // namespace corvane

#include "settings_update.h"

#include "error.h"
#include "file_replacement.h"
#include "posix_file.h"
#include "settings_file.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace corvane {

namespace {

// Far beyond any settings file; a larger one is left alone rather than read into memory.
constexpr std::size_t file_limit = 16 * 1024 * 1024;

} // namespace

std::string settings_file_text(const std::filesystem::path& exe_dir) {
    try {
        return read_whole_file(settings_file_path(exe_dir), file_limit);
    } catch (const std::system_error&) {
        return {};
    }
}

void update_settings_file(const std::filesystem::path& exe_dir,
                          const std::function<void(Ini_Text&)>& change) {
    const std::filesystem::path path = settings_file_path(exe_dir);
    try {
        std::string bytes;
        try {
            bytes = read_whole_file(path, file_limit);
        } catch (const std::system_error& e) {
            if (e.code().value() != ENOENT)
                throw;
        }
        Ini_Text ini(bytes);
        change(ini);
        replace_file(path, ini.bytes());
    } catch (const std::system_error&) {
        throw Error("Unable to write to " + path.string());
    } catch (const std::invalid_argument&) {
        throw Error("Unable to write to " + path.string());
    }
}

} // namespace corvane

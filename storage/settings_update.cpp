// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/settings_update.h"

#include "model/error.h"
#include "storage/file_replacement.h"
#include "storage/posix_file.h"
#include "storage/settings_file.h"
#include "storage/user_folders.h"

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
        // The user's configuration folder may not exist yet. Folders made for it are the user's
        // alone, as the XDG base directory rules ask.
        make_private_folders(path.parent_path());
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
        change(ini);
        replace_file(path, ini.bytes());
    } catch (const std::system_error&) {
        throw Error("Unable to write to " + path.string());
    } catch (const std::invalid_argument&) {
        throw Error("Unable to write to " + path.string());
    }
}

} // namespace corvane

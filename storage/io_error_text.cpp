// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/io_error_text.h"

#include <cerrno>
#include <system_error>

namespace corvane {

namespace {

bool folder_exists(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    std::error_code ignored;
    return std::filesystem::is_directory(folder.empty() ? "." : folder, ignored);
}

} // namespace

std::string io_error_text(int error_number, const std::filesystem::path& file) {
    switch (error_number) {
    case ENOENT:
        return folder_exists(file) ? "File not found" : "Invalid filename";
    case ENOTDIR: // a name on the way to the file is not a folder: the folder does not exist
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return "File access denied";
    case EFBIG: // beyond the file size limit, or a file too large to read
        return "File too large";
    default:
        return "I/O error " + std::to_string(error_number);
    }
}

} // namespace corvane

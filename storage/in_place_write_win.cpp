// SPDX-License-Identifier: GPL-3.0-or-later
// On Windows a file is written in place only where it must stay the file another handle of this
// program holds open (a station's log, locked through its own handle): its old contents are
// copied beside it first and put back when the write fails. Files are otherwise replaced whole
// (file_replacement_win.cpp), so only an interrupted write here leaves a copy behind.
#include "storage/in_place_write.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace corvane {

namespace {

std::filesystem::path copy_of(const std::filesystem::path& target) {
    return target.parent_path() / (target.filename().wstring() + L".before-write");
}

void write_whole(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out)
        out.flush();
    if (!out)
        throw std::system_error(errno != 0 ? errno : EIO, std::generic_category());
}

} // namespace

void write_in_place_keeping_a_copy(const std::filesystem::path& target, std::string_view bytes, int,
                                   const Close_File&) {
    const std::filesystem::path copy = copy_of(target);
    std::filesystem::copy_file(target, copy, std::filesystem::copy_options::overwrite_existing);
    try {
        write_whole(target, bytes);
    } catch (const std::system_error&) {
        std::ifstream in(copy, std::ios::binary);
        const std::string old((std::istreambuf_iterator<char>(in)), {});
        try {
            write_whole(target, old);
        } catch (const std::system_error&) {
            throw; // the copy stays: it is all that is left of the old contents
        }
        std::error_code ignored;
        std::filesystem::remove(copy, ignored);
        throw;
    }
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
}

std::vector<std::filesystem::path> unfinished_write_copies(const std::filesystem::path& target) {
    std::error_code error;
    if (std::filesystem::exists(copy_of(target), error))
        return {copy_of(target)};
    return {};
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
// The trace file on Windows: a regular file only, never one of the program's own files under any
// name, opened without waiting and emptied once every check has passed.
#include "storage/trace_target.h"

#include "model/error.h"
#include "storage/posix_file.h"
#include "storage/windows_files.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <system_error>

namespace corvane {

namespace fs = std::filesystem;

namespace {

// The kept file that the opened `file` is, under whatever name: the same volume and file index.
const Kept_File* kept_one_opened(HANDLE file, const std::vector<Kept_File>& kept) {
    BY_HANDLE_FILE_INFORMATION opened{};
    if (!GetFileInformationByHandle(file, &opened))
        return nullptr;
    for (const Kept_File& one : kept) {
        if (one.path.empty())
            continue;
        HANDLE other = CreateFileW(one.path.c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (other == INVALID_HANDLE_VALUE)
            continue;
        BY_HANDLE_FILE_INFORMATION info{};
        const bool same = GetFileInformationByHandle(other, &info) &&
                          info.dwVolumeSerialNumber == opened.dwVolumeSerialNumber &&
                          info.nFileIndexHigh == opened.nFileIndexHigh &&
                          info.nFileIndexLow == opened.nFileIndexLow;
        CloseHandle(other);
        if (same)
            return &one;
    }
    return nullptr;
}

} // namespace

Open_File open_trace_target(const fs::path& path, const std::vector<Kept_File>& kept,
                            const std::string& refused) {
    if (names_a_device(path))
        throw Error(refused + "it is not a regular file (a device)");
    HANDLE opened = CreateFileW(path.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        try {
            throw_last_windows_error();
        } catch (const std::system_error& e) {
            throw Error(refused + e.code().message());
        }
    }
    try {
        refuse_unless_regular(opened);
    } catch (const Not_Regular_File& e) {
        CloseHandle(opened);
        throw Error(refused + "it is not a regular file (" + e.kind() + ")");
    }
    // Another name of a kept file: a hard link.
    if (const Kept_File* kept_file = kept_one_opened(opened, kept)) {
        CloseHandle(opened);
        throw Error(refused + "it is " + kept_file->what + " itself");
    }
    if (!SetEndOfFile(opened)) {
        CloseHandle(opened);
        throw Error(refused + "it cannot be emptied");
    }
    try {
        return descriptor_of(opened, _O_WRONLY);
    } catch (const std::system_error&) {
        throw Error(refused + "too many open files");
    }
}

} // namespace corvane

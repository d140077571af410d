// SPDX-License-Identifier: GPL-3.0-or-later
// The appended file on Windows: a handle that only appends, each record written in one call and
// flushed to the disk before the call returns.
#include "storage/appended_file.h"

#include "storage/windows_files.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>

namespace corvane {

Appended_File::Appended_File(const std::filesystem::path& file) {
    // Refused before it is opened when it is no regular file, as read_whole_file does.
    if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES)
        m_opening_text = read_whole_file(file, limit);
    HANDLE opened = CreateFileW(file.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        throw_last_windows_error();
    try {
        refuse_unless_regular(opened);
    } catch (...) {
        CloseHandle(opened);
        throw;
    }
    m_file = descriptor_of(opened, _O_WRONLY);
}

void Appended_File::append(std::string_view record) {
    // One write for the whole record: a handle opened to append only writes at the end, so
    // writers' records never mix.
    HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(m_file.fd()));
    DWORD written = 0;
    if (!WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr))
        throw_last_windows_error();
    if (written != record.size())
        throw_system_error(ENOSPC);
    if (!FlushFileBuffers(file))
        throw_last_windows_error();
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
// The station log's lock on Windows: a byte-range lock far beyond any data, so that it never
// stands in the way of the appends, taken through a handle of its own.
#include "station/station_log_lock.h"

#include "storage/windows_files.h"

#include <windows.h>

#include <fcntl.h>
#include <restartmanager.h>

#include <string>

namespace corvane {

namespace {

std::string utf8_of(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.resize(static_cast<std::size_t>(size - 1));
    return result;
}

// Another process that has the file open, from the system's restart manager: the holder of the
// lock where no other program looks at the log.
std::string holder_of(const std::filesystem::path& file) {
    DWORD session = 0;
    WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
    if (RmStartSession(&session, 0, key) != ERROR_SUCCESS)
        return {};
    std::string holder;
    const std::wstring name = file.wstring();
    LPCWSTR names[] = {name.c_str()};
    RM_PROCESS_INFO processes[16];
    UINT needed = 0;
    UINT count = 16;
    DWORD reasons = 0;
    if (RmRegisterResources(session, 1, names, 0, nullptr, 0, nullptr) == ERROR_SUCCESS &&
        RmGetList(session, &needed, &count, processes, &reasons) == ERROR_SUCCESS)
        for (UINT i = 0; i < count && holder.empty(); ++i)
            if (processes[i].Process.dwProcessId != GetCurrentProcessId())
                holder = utf8_of(processes[i].strAppName) + ", process " +
                         std::to_string(processes[i].Process.dwProcessId);
    RmEndSession(session);
    return holder;
}

} // namespace

Station_Log_Lock::Station_Log_Lock(const std::filesystem::path& file) {
    if (names_a_device(file))
        throw Not_Regular_File("a device");
    HANDLE opened = CreateFileW(file.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        throw_last_windows_error();
    m_made = GetLastError() != ERROR_ALREADY_EXISTS;
    try {
        refuse_unless_regular(opened);
    } catch (...) {
        CloseHandle(opened);
        throw;
    }
    m_file = descriptor_of(opened, _O_RDONLY);
    OVERLAPPED far_beyond_the_data{};
    far_beyond_the_data.OffsetHigh = 0x7fffffff;
    if (LockFileEx(opened, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &far_beyond_the_data))
        return;
    if (GetLastError() != ERROR_LOCK_VIOLATION)
        throw_last_windows_error();
    throw Log_Held_Elsewhere{holder_of(file)};
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/windows_files.h"

#include "storage/posix_file.h"

#include <windows.h>

#include <cerrno>
#include <cwctype>

namespace corvane {

// Turns Windows file errors into errno values and tells regular files from devices, pipes and
// folders. names_a_device judges by the text of the name without opening anything, while
// refuse_unless_regular asks a handle that is already open. Windows errors and the refusal of a
// folder both leave through throw_system_error, so callers handle one set of numbers. A code
// without a case of its own becomes EIO.
int error_number_of(unsigned long windows_error) {
    switch (windows_error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    default:
        return EIO;
    }
}

void throw_last_windows_error() {
    throw_system_error(error_number_of(GetLastError()));
}

bool names_a_device(const std::filesystem::path& file) {
    const std::wstring text = file.native();
    if (text.starts_with(L"\\\\.\\") || text.starts_with(L"\\\\?\\GLOBALROOT"))
        return true;
    std::wstring stem = file.filename().native();
    // Cuts at the first dot, then drops blanks and colons from the end: "com1 .sim" gives "com1 ",
    // then "com1", and COM1 once in upper case.
    stem = stem.substr(0, stem.find(L'.'));
    while (!stem.empty() && (stem.back() == L' ' || stem.back() == L':'))
        stem.pop_back();
    for (auto& c : stem)
        c = static_cast<wchar_t>(std::towupper(c));
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL" || stem == L"CONIN$" ||
        stem == L"CONOUT$")
        return true;
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

void refuse_unless_regular(void* file) {
    switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
        break;
    case FILE_TYPE_PIPE:
        throw Not_Regular_File("a named pipe");
    default:
        throw Not_Regular_File("a device");
    }
    // A folder's handle counts as FILE_TYPE_DISK too, so its attributes are needed to tell it from
    // a file.
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information))
        throw_last_windows_error();
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        throw_system_error(EISDIR);
}

} // namespace corvane

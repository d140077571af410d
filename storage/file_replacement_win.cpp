// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/file_replacement.h"

#include "storage/posix_file.h"
#include "storage/windows_files.h"

#include <windows.h>

#include <aclapi.h>

#include <cerrno>
#include <io.h>
#include <system_error>

namespace corvane {

namespace {

namespace fs = std::filesystem;

// Whether a file is there to be replaced: false for a new name, an error for anything that is not
// a regular file this user may write. The probe changes nothing.
bool existing_file_to_replace(const fs::path& file) {
    if (names_a_device(file))
        throw Not_Regular_File("a device");
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return false;
        throw_last_windows_error();
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw_system_error(EISDIR);
    // Windows keeps everyone, administrators too, from writing a read-only file.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        throw_system_error(EACCES);
    // The right to write the file itself decides, as for a write in place.
    HANDLE probe = CreateFileW(file.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        throw_last_windows_error();
    try {
        refuse_unless_regular(probe);
    } catch (...) {
        CloseHandle(probe);
        throw;
    }
    CloseHandle(probe);
    return true;
}

// A file's access list, as read before its replacement. ReplaceFileW keeps it on Windows; Wine's
// gives the file the rights of a new one, so it is given again, to the new file before it takes
// the old one's place and to the file after. Where this user may not read or set it, ReplaceFileW's
// own copy is what counts.
class Access_List {
public:
    explicit Access_List(const fs::path& file) {
        if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, &m_list, nullptr, &m_descriptor) != ERROR_SUCCESS)
            m_descriptor = nullptr;
    }
    ~Access_List() { LocalFree(m_descriptor); }
    Access_List(const Access_List&) = delete;
    Access_List& operator=(const Access_List&) = delete;

    // Exactly the list that was read, without asking the folder for rights to inherit.
    void give_to(const fs::path& file) const {
        if (m_descriptor)
            SetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, m_descriptor);
    }

private:
    PACL m_list = nullptr;
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
};

// The new file takes the old one's place. ReplaceFileW keeps what makes the file the one its
// users know: its security descriptor (owner and rights), attributes and creation time. Where
// it fails, the old file is as it was.
void take_place(const fs::path& target, const fs::path& replacement, bool replacing) {
    if (!replacing) {
        if (MoveFileExW(replacement.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
            return;
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS)
            throw_last_windows_error();
        // Made by another program meanwhile: replaced as any other file.
    }
    // ReplaceFileW takes whole paths only: a name relative to the current folder is refused as
    // an invalid file name.
    const fs::path old_file = fs::absolute(target);
    const fs::path new_file = fs::absolute(replacement);
    const Access_List rights(old_file);
    rights.give_to(new_file);
    if (!ReplaceFileW(old_file.c_str(), new_file.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                      nullptr, nullptr))
        throw_last_windows_error();
    rights.give_to(old_file);
}

} // namespace

void replace_file(const fs::path& file, std::string_view bytes, int open_attempts) {
    const bool replacing = with_attempts(open_attempts, [&] { return existing_file_to_replace(file); });
    New_File beside = with_attempts(open_attempts, [&] { return create_beside(file, ".tmp", 0600); });
    try {
        write_all(beside.file.fd(), bytes);
        if (::_commit(beside.file.fd()) != 0)
            throw_system_error(errno);
        beside.file.close();
        take_place(file, beside.name, replacing);
    } catch (...) {
        beside.file = Open_File();
        // It may have the old file's rights by now, a read-only one's among them.
        SetFileAttributesW(beside.name.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(beside.name.c_str());
        throw;
    }
}

} // namespace corvane

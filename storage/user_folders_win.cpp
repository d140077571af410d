// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/user_folders.h"

#include "model/error.h"
#include "storage/posix_file.h"
#include "storage/windows_files.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <system_error>

namespace corvane {

namespace {

std::filesystem::path known_folder(const KNOWNFOLDERID& id, const char* what) {
    wchar_t* path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path);
    std::filesystem::path folder = SUCCEEDED(result) ? std::filesystem::path(path) : std::filesystem::path();
    CoTaskMemFree(path);
    if (folder.empty())
        throw Error(std::string("No folder for ") + what + ": Windows gives no " +
                    (id == FOLDERID_RoamingAppData ? "%APPDATA%" : "%LOCALAPPDATA%") + " folder");
    return folder;
}

} // namespace

// %APPDATA%: settings travel with a roaming profile.
std::filesystem::path user_config_folder() {
    return known_folder(FOLDERID_RoamingAppData, "settings");
}

// %LOCALAPPDATA%: backups stay on this computer.
std::filesystem::path user_state_folder() {
    return known_folder(FOLDERID_LocalAppData, "backups");
}

const char* settings_folder_in_words() {
    return "%APPDATA%\\corvane\\";
}

const char* backups_folder_in_words() {
    return "%LOCALAPPDATA%\\corvane\\backups";
}

// A folder in the user's profile passes on rights for the user alone (and the system and the
// administrators) to what is made in it.
void make_private_folders(const std::filesystem::path& folder) {
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        if (!made.has_relative_path())
            continue; // the drive and its root are there
        if (!CreateDirectoryW(made.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::filesystem::filesystem_error(
                "make a folder", made,
                std::error_code(error_number_of(GetLastError()), std::generic_category()));
    }
}

// A folder made under the user's profile takes the profile's access list, which is the user's
// alone; one elsewhere is left as its access list says.
bool make_folder_private(const std::filesystem::path& folder) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw Error(folder.string() + " is not a folder");
    return false;
}

// Windows decides the right to write by the folder's access list, which the attributes do not
// show: a file is made there and removed again.
bool folder_is_writable(const std::filesystem::path& folder) {
    try {
        New_File probe = create_beside(folder / "corvane", ".probe", 0600);
        probe.file = Open_File();
        DeleteFileW(probe.name.c_str());
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool create_private_file(const std::filesystem::path& file) {
    HANDLE created = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_EXISTS)
            return false;
        throw_last_windows_error();
    }
    CloseHandle(created);
    return true;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
// The files, folders and settings of storage/ through Win32.
#include "model/config_record.h"
#include "model/error.h"
#include "storage/config_file.h"
#include "storage/file_replacement.h"
#include "storage/posix_file.h"
#include "storage/settings_location.h"
#include "storage/sim_backups.h"
#include "tests/storage/storage_test_support.h"
#include "tests/support/recording_sink.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;

namespace {

// The access list of a file in the system's own text form.
std::string access_list_of(const fs::path& file) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // On success the system allocates the descriptor, and LocalFree below must release it. A
    // failure gives the word "unreadable" instead of a list.
    if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return "unreadable";
    char* text = nullptr;
    std::string list;
    // The text is a second allocation with its own LocalFree, so it is copied into the string
    // first. If the conversion fails, the list stays empty.
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1,
                                                             DACL_SECURITY_INFORMATION, &text,
                                                             nullptr)) {
        list = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return list;
}

// This user's security identifier, "S-1-5-21-...".
std::string user_sid() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    char buffer[256];
    DWORD size = 0;
    std::string text;
    char* sid = nullptr;
    // The call puts the TOKEN_USER and the identifier it points to into the same buffer, so the
    // Sid pointer is good only as long as the buffer is.
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
        ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
        text = sid;
        LocalFree(sid);
    }
    CloseHandle(token);
    return text;
}

// Replaces the file's access list with the one written in SDDL. The ASSERT macros need a function
// returning void, and a failed one leaves only this helper: the calling test is marked as failed
// but goes on.
void set_access_list(const fs::path& file, const std::string& sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    ASSERT_TRUE(SetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, descriptor));
    LocalFree(descriptor);
}

// Windows does not mind the letter case of a path.
bool same_path(const fs::path& a, const fs::path& b) {
    // A length of -1 says that the text ends at its zero character, and TRUE asks for a comparison
    // that ignores case. The comparison is ordinal, so the user's locale has no part in it.
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Turns the result of a replacement into one number the tests can compare: 0 when it worked, -1
// for something that is not a regular file, otherwise the code of the system_error. Any other
// exception passes through and fails the test.
int error_of_replacing(const fs::path& file) {
    try {
        replace_file(file, "new");
    } catch (const Not_Regular_File&) {
        return -1;
    } catch (const std::system_error& e) {
        return e.code().value();
    }
    return 0;
}

} // namespace

// The first call creates the file and the second replaces it, so both ways are covered. The folder
// listing at the end would show a temporary file left by either.
TEST(Windows_Files, a_replacement_has_the_new_bytes_and_leaves_nothing_beside) {
    Temp_Folder folder;
    replace_file(folder / "a.sim", "first\r\n");
    EXPECT_EQ(read_bytes(folder / "a.sim"), "first\r\n");
    replace_file(folder / "a.sim", "second\r\n");
    EXPECT_EQ(read_bytes(folder / "a.sim"), "second\r\n");
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"a.sim"});
}

// A replacement that puts a new file under the old name would take on the folder's inherited
// access list and plain attributes, so both are set to something unusual first.
TEST(Windows_Files, a_replaced_file_keeps_its_access_list_and_attributes) {
    Temp_Folder folder;
    const fs::path file = folder / "kept.sim";
    write_bytes(file, "old");
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    // The owner's alone, which a new file in the folder is not: its numbers are nobody else's.
    set_access_list(file, "D:P(A;;FA;;;" + user_sid() + ")(A;;FA;;;SY)");
    // The list is read back rather than compared with the SDDL given above, since the system may
    // write the same list in another form.
    const std::string before = access_list_of(file);
    replace_file(file, "new");
    EXPECT_EQ(read_bytes(file), "new");
    EXPECT_EQ(access_list_of(file), before);
    // Only the one bit is tested, because the system may set other attributes, such as the archive
    // bit, when a file is written.
    EXPECT_TRUE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST(Windows_Files, a_read_only_file_is_refused_and_stays_as_it_was) {
    Temp_Folder folder;
    const fs::path file = folder / "locked.sim";
    write_bytes(file, "old");
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    // The code expected is the errno value EACCES, not the Win32 number for a denied access.
    EXPECT_EQ(error_of_replacing(file), EACCES);
    EXPECT_EQ(read_bytes(file), "old");
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"locked.sim"});
}

// Names that Windows takes for a device in every folder are never opened or replaced: opening
// acts on the device. A folder is refused as a write would be.
TEST(Windows_Files, what_is_not_a_regular_file_is_refused) {
    Temp_Folder folder;
    fs::create_directory(folder / "folder.sim");
    struct Case {
        fs::path name;
        int error; // -1: not a regular file
    };
    // An extension does not make a device name ordinary, hence com1.sim and aux.txt. The folder
    // has a .sim name too, so that only its kind can be the ground for refusing it.
    const std::vector<Case> cases{
        {folder / "COM1", -1},          {folder / "com1.sim", -1}, {folder / "NUL", -1},
        {folder / "aux.txt", -1},       {"\\\\.\\COM5", -1},       {"\\\\.\\pipe\\corvane", -1},
        {folder / "folder.sim", EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.string());
        // Replacing and opening must refuse a name in the same way. For NUL both give
        // Not_Regular_File, matched with -1; for folder.sim both give a system_error with EISDIR.
        EXPECT_EQ(error_of_replacing(c.name), c.error);
        try {
            open_for_reading(c.name);
            ADD_FAILURE() << "opened";
        } catch (const Not_Regular_File& e) {
            EXPECT_EQ(c.error, -1);
            EXPECT_EQ(e.kind(), "a device");
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code().value(), c.error);
        }
    }
}

TEST(Windows_Files, configuration_files_fail_with_the_usual_texts) {
    Temp_Folder folder;
    Recording_Sink sink;
    Config_Record record(sink);
    // Returns the message of the Error an operation raises, or "no error". Only Error is caught,
    // so a bare system_error that reached this point would fail the test instead of passing for a
    // message.
    const auto failure = [](auto operation) -> std::string {
        try {
            operation();
        } catch (const Error& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(failure([&] { load_config_file(record, folder / "missing.sim"); }),
              "File not found");
    // Here the folder itself is missing, not just the file, and that has a text of its own.
    EXPECT_EQ(failure([&] { load_config_file(record, folder / "no" / "a.sim"); }),
              "Invalid filename");
    EXPECT_EQ(failure([&] { save_config_file(record, folder / "no" / "a.sim"); }),
              "Invalid filename");
    EXPECT_EQ(failure([&] { save_config_file(record, folder / "COM2.sim"); }),
              "Not a regular file (a device)");
    // Saving and then loading the same record shows that the failures above come from the names
    // and not from the record.
    save_config_file(record, folder / "saved.sim");
    EXPECT_EQ(failure([&] { load_config_file(record, folder / "saved.sim"); }), "no error");
}

// A portable copy keeps its settings beside itself; an installed one, whose folder holds the
// installer's uninstaller, keeps them in %APPDATA%\corvane.
TEST(Windows_Files, settings_live_beside_a_portable_copy_and_in_appdata_for_an_installed_one) {
    Temp_Folder portable;
    EXPECT_EQ(settings_file_path(portable.path()), portable / "Corvane_Programmer.ini");
    EXPECT_TRUE(program_folder_is_own(portable.path()));

    Temp_Folder installed;
    // An empty file is enough: the mark counts by being there, not by what it holds.
    write_bytes(installed / CORVANE_INSTALLED_MARK, "");
    const char* app_data = std::getenv("APPDATA");
    // A null pointer must not reach the fs::path constructor below, so the test stops here when
    // the variable is not set.
    ASSERT_NE(app_data, nullptr);
    EXPECT_FALSE(program_folder_is_own(installed.path()));
    EXPECT_TRUE(same_path(settings_file_path(installed.path()),
                          fs::path(app_data) / "corvane" / "Corvane_Programmer.ini"))
        << settings_file_path(installed.path());

    // A settings file that is there already is used where it is.
    write_bytes(installed / "Corvane_Programmer.ini", "");
    // The mark is still in the folder, so this shows that an existing settings file goes before
    // the rule for installed copies.
    EXPECT_EQ(settings_file_path(installed.path()), installed / "Corvane_Programmer.ini");
}

// The expected folder is built from the environment, and same_path allows for a difference in
// letter case between the variable and the path returned.
TEST(Windows_Files, backups_live_in_localappdata) {
    const char* local = std::getenv("LOCALAPPDATA");
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(same_path(backup_folder(), fs::path(local) / "corvane" / "backups"))
        << backup_folder();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The backups of SIMs: their folder, names, contents, rotation and failures; and the settings
// file's backup option.
#include "model/error.h"
#include "storage/backup_option.h"
#include "storage/config_file.h"
#include "storage/sim_backups.h"
#include "tests/storage/storage_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_variable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test_support;
using namespace std::chrono_literals;

namespace {

// 2026-12-16 18:42:30 UTC.
const std::chrono::system_clock::time_point noon_ish{std::chrono::seconds(1797446550)};

// Keeps only the nine permission bits, without the file type or the set-id and sticky bits. If
// stat fails, the failure is recorded and the zeroed struct gives 0; EXPECT is used because ASSERT
// cannot return from a function with a result.
unsigned rights_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

std::vector<std::string> file_names(const std::vector<fs::path>& paths) {
    std::vector<std::string> names;
    for (const auto& path : paths)
        names.push_back(path.filename().string());
    return names;
}

// Gives the text of the Error from keep_backup, or an empty string if the backup was kept. The
// time is fixed, so a call never depends on the clock.
std::string keep_error(const Config_Record& record, const fs::path& folder) {
    try {
        keep_backup(record, folder, noon_ish);
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST(Sim_Backups, are_private_sim_files_named_by_utc_time_and_listed_newest_first) {
    Temp_Folder temp;
    Recording_Sink sink;
    Config_Record record(sink);
    record.assign(83, "777");
    const fs::path folder = temp / "state/corvane/backups";

    const fs::path first = keep_backup(record, folder, noon_ish).file;
    // Names go down to the second, so these 300 ms do not change the name and the backup gets the
    // suffix _02. The next call uses the first time again and gets _03: an existing backup is
    // never overwritten.
    const fs::path second = keep_backup(record, folder, noon_ish + 300ms).file;
    const fs::path third = keep_backup(record, folder, noon_ish).file;
    const fs::path later = keep_backup(record, folder, noon_ish + 1s).file;

    EXPECT_EQ(first, folder / "2026-12-16_18-42-30Z.sim");
    EXPECT_EQ(second, folder / "2026-12-16_18-42-30Z_02.sim") << "the same second";
    EXPECT_EQ(third, folder / "2026-12-16_18-42-30Z_03.sim");
    EXPECT_EQ(later, folder / "2026-12-16_18-42-31Z.sim");

    // The file is what File, Save writes for the same record.
    save_config_file(record, temp / "saved.sim");
    EXPECT_EQ(read_bytes(first), read_bytes(temp / "saved.sim"));

    // Every folder the backup made is private, and so is the file.
    for (const fs::path& made : {temp / "state", temp / "state/corvane", folder})
        EXPECT_EQ(rights_of(made), 0700u) << made;
    EXPECT_EQ(rights_of(first), 0600u);

    // Files of other names are no backups.
    write_bytes(folder / "notes.sim", "");
    write_bytes(folder / "2026-12-16_18-42-30Z.sim~", "");
    // Within one second the higher suffix is the newer backup. Plain text order of the names
    // agrees with this, because '.' sorts before '_'. The two files with other names must not show
    // up.
    EXPECT_EQ(list_backups(folder), (std::vector<fs::path>{later, third, second, first}));
    // A folder that does not exist gives an empty list and no error, which is the state before the
    // first backup.
    EXPECT_TRUE(list_backups(temp / "none yet").empty());
}

TEST(Sim_Backups, keep_the_newest_two_hundred_and_nothing_else_is_removed) {
    Temp_Folder temp;
    Recording_Sink sink;
    Config_Record record(sink);
    const fs::path folder = temp / "backups";
    fs::create_directories(folder);
    write_bytes(folder / "mine.sim", "kept");

    // One backup an hour, with no limit passed, so the default of 200 applies. Exactly 200 fit and
    // the first must still be there; the next one has to push it out.
    for (int i = 0; i < 200; ++i)
        keep_backup(record, folder, noon_ish + std::chrono::hours(i));
    EXPECT_EQ(list_backups(folder).size(), 200u);
    EXPECT_EQ(list_backups(folder).back().filename(), "2026-12-16_18-42-30Z.sim");

    // 500 hours are 20 days and 20 hours, which leads from 16 December 18:42:30 to 6 January
    // 14:42:30. It is the 201st backup, so the one of hour 0 goes and the one of hour 1, at
    // 19:42:30, becomes the oldest.
    keep_backup(record, folder, noon_ish + std::chrono::hours(500));
    const auto kept = file_names(list_backups(folder));
    ASSERT_EQ(kept.size(), 200u);
    EXPECT_EQ(kept.front(), "2027-01-06_14-42-30Z.sim");
    EXPECT_EQ(kept.back(), "2026-12-16_19-42-30Z.sim") << "the oldest went";
    EXPECT_EQ(read_bytes(folder / "mine.sim"), "kept");
}

TEST(Sim_Backups, a_backup_that_cannot_be_written_is_an_error_with_its_reason) {
    Temp_Folder temp;
    Recording_Sink sink;
    Config_Record record(sink);

    // A file where a folder should be: even root cannot make a folder there.
    write_bytes(temp / "state", "");
    // The message names the first folder that could not be made, state/corvane, and not the full
    // path that was asked for.
    EXPECT_EQ(keep_error(record, temp / "state/corvane/backups"),
              "Cannot create the backup folder " + (temp / "state/corvane").string() +
                  ": Not a directory");

    // A folder of the user's own without write permission keeps no half backup.
    fs::create_directories(temp / "locked");
    // This replaces all the rights: owner and others may read and enter, and nobody may write.
    fs::permissions(temp / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    const passwd* nobody = ::getpwnam("nobody");
    // When the tests run as root, the folder is handed to the user nobody. Otherwise the ownership
    // check could refuse it first, with a different message from the one on write permission
    // expected here. getpwnam gives null if there is no such user.
    if (::geteuid() == 0 && nobody) {
        ASSERT_EQ(::chown((temp / "locked").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    auto outcome = run_in_child(
        true, [] {}, [&] { keep_backup(record, temp / "locked", noon_ish); });
    if (!outcome.skipped.empty())
        GTEST_SKIP() << outcome.skipped;
    EXPECT_EQ(outcome.error,
              "Cannot write a backup in " + (temp / "locked").string() + ": Permission denied");
    // The failed attempt must not leave a temporary file either.
    EXPECT_TRUE(fs::is_empty(temp / "locked"));
}

namespace {

// A backup as a program whose clock was set to `written` would have left it.
void leave_backup(const fs::path& file, std::chrono::system_clock::time_point written) {
    // The content must not be empty, since an empty file counts as a backup that was never
    // finished. The time is set after the write, because writing would move it to the present.
    write_bytes(file, std::string(16, '\r') + "\n");
    fs::last_write_time(file, fs::file_time_type::clock::from_sys(written));
}

bool mentions(const std::vector<std::string>& notices, const std::string& words) {
    // True only if exactly one notice contains the words; the same notice given twice is a failure
    // too.
    return std::count_if(notices.begin(), notices.end(), [&](const std::string& notice) {
               return notice.find(words) != std::string::npos;
           }) == 1;
}

} // namespace

// They are neither removed nor counted: the rotation goes on among the others.
TEST(Sim_Backups, backups_named_for_a_time_to_come_are_left_as_they_are) {
    // The real clock is used here because the file times have to lie before or after the present.
    // The test relies on the current date being earlier than 2030.
    const auto now = std::chrono::system_clock::now();
    const auto in_2030 = std::chrono::sys_days(std::chrono::year(2030) / 1 / 1);
    struct Case {
        const char* what;
        std::chrono::system_clock::time_point written; // when the clock said 2030
    };
    // The two cases differ only in the time of last change, one agreeing with the 2030 name and
    // one a month in the past. Both must end the same way, so it is the name that marks a backup
    // as one of a time to come.
    const Case cases[] = {
        {"written while the clock was ahead", in_2030},
        {"copied here since", now - std::chrono::hours(24 * 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Folder temp;
        Recording_Sink sink;
        Config_Record record(sink);
        const fs::path folder = temp / "backups";
        fs::create_directories(folder);
        // Makes the folder private beforehand, so that no notice about open rights joins the
        // single one expected below.
        fs::permissions(folder, fs::perms::owner_all);
        std::vector<std::string> future;
        for (int i = 0; i < 200; ++i) {
            char name[32];
            // Seconds are carried into minutes: i = 0 gives 00-00-00 and i = 199 gives 00-03-19,
            // so all 200 names differ and are valid times.
            std::snprintf(name, sizeof name, "2030-01-01_00-%02d-%02dZ.sim", i / 60, i % 60);
            leave_backup(folder / name, c.written + std::chrono::seconds(i));
            future.push_back(name);
        }
        // Two backups of the past, the older one beyond the three kept.
        leave_backup(folder / "2020-01-01_00-00-00Z.sim", now - std::chrono::hours(48));
        leave_backup(folder / "2020-01-02_00-00-00Z.sim", now - std::chrono::hours(24));

        const Kept_Backup first = keep_backup(record, folder, now, 3);
        // With a limit of 3, the first call leaves three backups that count: its own and the two
        // of 2020. This call makes a fourth, so 2020-01-01 is removed. Were the 200 of 2030
        // counted, far more would have to go.
        const Kept_Backup second = keep_backup(record, folder, now + 1s, 3);

        std::vector<std::string> left = future;
        for (const fs::path& file : {first.file, second.file})
            left.push_back(file.filename().string());
        left.push_back("2020-01-02_00-00-00Z.sim");
        // The expected names were gathered by group, so they are sorted to match the listing.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(names_in(folder), left);
        const auto listed = list_backups(folder);
        // The new backups come first in the list although the names of 2030 are later, so a caller
        // who takes the front entry gets the latest real backup.
        EXPECT_EQ(std::vector<fs::path>(listed.begin(), listed.begin() + 2),
                  (std::vector<fs::path>{second.file, first.file}));
        for (const Kept_Backup& kept : {first, second}) {
            EXPECT_TRUE(mentions(kept.notices, "200 backups in " + folder.string() +
                                                   " are named for a time to come"))
                << kept.file;
            EXPECT_TRUE(mentions(kept.notices, "They were left as they are")) << kept.file;
            // Each call tells about the entries again, in one notice and not one for each file.
            EXPECT_EQ(kept.notices.size(), 1u) << kept.file;
        }
    }
}

TEST(Sim_Backups, what_is_no_finished_backup_is_neither_listed_nor_removed_but_told) {
    Temp_Folder temp;
    Recording_Sink sink;
    Config_Record record(sink);
    const fs::path folder = temp / "backups";
    // Each entry here fails to be a backup in a different way. This folder, the empty file and the
    // link below have valid backup names, older than anything kept later, so a rotation that went
    // by name alone would remove them first.
    fs::create_directories(folder / "2020-01-01_00-00-00Z.sim"); // a folder named as the oldest
    fs::permissions(folder, fs::perms::owner_all);
    write_bytes(folder / "2020-01-01_00-00-01Z.sim", "");             // cut short
    write_bytes(folder / ".backup.0123456789abcdef.tmp", "\r\n\r\n"); // cut short
    write_bytes(folder / "notes.txt", "mine");
    // The target is relative to the folder of the link, so it points at the notes file just
    // written. That file exists and is not empty, so only being a link disqualifies the entry.
    fs::create_symlink("notes.txt", folder / "2020-01-01_00-00-02Z.sim");
    const std::vector<std::string> others = names_in(folder);

    const Kept_Backup kept = keep_backup(record, folder, noon_ish, 1);
    // With a limit of 1, each further call removes the backup before it. That makes two removals,
    // in which the five other entries must neither be touched nor fill the one place.
    keep_backup(record, folder, noon_ish + 1s, 1);
    const Kept_Backup last = keep_backup(record, folder, noon_ish + 2s, 1);

    EXPECT_EQ(list_backups(folder), std::vector<fs::path>{last.file});
    std::vector<std::string> left = others;
    left.push_back(last.file.filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(names_in(folder), left);
    ASSERT_EQ(kept.notices.size(), 1u);
    // Only the start is compared as a whole; the entries are then looked up one by one, so their
    // order in the notice is left open.
    EXPECT_TRUE(kept.notices[0].starts_with(
        "The backup folder " + folder.string() +
        " holds 5 entries that are not backups; they were left as they are: "))
        << kept.notices[0];
    for (const char* entry : {"2020-01-01_00-00-00Z.sim (a folder)",
                              "2020-01-01_00-00-01Z.sim (empty: a backup that was never finished)",
                              ".backup.0123456789abcdef.tmp (an unfinished backup)",
                              "notes.txt (a file)", "2020-01-01_00-00-02Z.sim (a symbolic link)"})
        EXPECT_NE(kept.notices[0].find(entry), std::string::npos) << entry;
}

TEST(Sim_Backups, a_folder_open_to_others_is_made_private_and_one_of_another_user_refused) {
    Temp_Folder temp;
    Recording_Sink sink;
    Config_Record record(sink);
    const fs::path open = temp / "open";
    fs::create_directories(open);
    // Set explicitly, because the umask would otherwise narrow the rights of the new folder.
    fs::permissions(open, fs::perms::all);
    const Kept_Backup kept = keep_backup(record, open, noon_ish);
    EXPECT_EQ(rights_of(open), 0700u);
    EXPECT_EQ(kept.notices, std::vector<std::string>{"The backup folder " + open.string() +
                                                     " was open to other users; it is private "
                                                     "now."});

    // Another user's folder, open to all: the user can neither make it private nor trust it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a folder of another user here";
    const fs::path foreign = temp / "foreign";
    fs::create_directories(foreign);
    fs::permissions(foreign, fs::perms::all);
    // The folder belongs to root while the child acts as another user, so the owner check is what
    // must stop the backup; the rights alone would let it write.
    const Child_Outcome outcome = run_in_child(
        true, [] {}, [&] { keep_backup(record, foreign, noon_ish); });
    // A skip is not accepted at this point: the test has already made sure that it runs as root.
    EXPECT_EQ(outcome.skipped, "");
    EXPECT_EQ(outcome.error, "Cannot write a backup in " + foreign.string() +
                                 ": the folder belongs to another user (user id 0), who could "
                                 "read and change the backups");
    EXPECT_TRUE(fs::is_empty(foreign));
    // A refused folder is left exactly as it was, with no file added and its rights unchanged.
    EXPECT_EQ(rights_of(foreign), 0777u);
}

// backup_folder only works out the path, and an empty or relative XDG_STATE_HOME counts as unset.
// back_up_sim then uses that folder itself and returns a text on failure, or nullopt when the
// backup was kept.
TEST(Sim_Backups, the_folder_follows_xdg_state_home_and_back_up_sim_reports_instead_of_raising) {
    Temp_Folder temp;
    struct Case {
        std::optional<std::string> state_home;
        fs::path expected;
    };
    const Case cases[] = {
        {(temp / "state").string(), temp / "state/corvane/backups"},
        {std::nullopt, temp / "home/.local/state/corvane/backups"},
        {"", temp / "home/.local/state/corvane/backups"},
        {"relative/state", temp / "home/.local/state/corvane/backups"}, // only absolute counts
    };
    Scoped_Variable home("HOME", (temp / "home").string());
    for (const auto& c : cases) {
        Scoped_Variable state("XDG_STATE_HOME", c.state_home);
        EXPECT_EQ(backup_folder(), c.expected) << c.state_home.value_or("(unset)");
    }

    Recording_Sink sink;
    Config_Record record(sink);
    Scoped_Variable state("XDG_STATE_HOME", (temp / "state").string());
    EXPECT_EQ(back_up_sim(record), std::nullopt);
    EXPECT_EQ(list_backups(temp / "state/corvane/backups").size(), 1u);

    write_bytes(temp / "file", "");
    // Declared while the earlier XDG_STATE_HOME value is still in scope. Locals are destroyed in
    // reverse order, so this one goes first. A plain file as the state folder makes creating
    // anything below it fail.
    Scoped_Variable blocked("XDG_STATE_HOME", (temp / "file").string());
    const auto failure = back_up_sim(record);
    ASSERT_TRUE(failure);
    // The text of the Error is kept whole after a sentence that tells the user what it means for
    // the SIM.
    EXPECT_EQ(*failure, "No backup of the SIM was kept. Cannot create the backup folder " +
                            (temp / "file/corvane").string() + ": Not a directory");
}

TEST(Backup_Option, is_off_unless_the_settings_file_holds_it_and_keeps_the_other_lines) {
    Temp_Folder folder;
    const fs::path file = folder / "Corvane_Programmer.ini";
    EXPECT_FALSE(Load_Backup_Option(folder.path())) << "no file";

    struct Case {
        const char* value;
        bool on;
    };
    // Only "1" switches the option on; "yes" and an empty value count as off. The section and key
    // are written in lower case to show that their letter case does not matter.
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"yes", false}, Case{"", false}}) {
        write_bytes(file, std::string("[settings]\r\nbackup_before_write=") + c.value + "\r\n");
        EXPECT_EQ(Load_Backup_Option(folder.path()), c.on) << c.value;
    }

    write_bytes(file, "; mine\n[Settings]\nPort_Number=/dev/ttyUSB0\n\n[Other]\nx=1\n");
    Save_Backup_Option(true, folder.path());
    // The new key goes after the last line of [Settings], before the blank line that separates it
    // from [Other]. It takes the LF ending that the file uses, not CRLF.
    EXPECT_EQ(read_bytes(file), "; mine\n[Settings]\nPort_Number=/dev/ttyUSB0\n"
                                "Backup_Before_Write=1\n\n[Other]\nx=1\n");
    EXPECT_TRUE(Load_Backup_Option(folder.path()));
    Save_Backup_Option(false, folder.path());
    EXPECT_FALSE(Load_Backup_Option(folder.path()));

    write_bytes(folder / "not a folder", "");
    try {
        Save_Backup_Option(true, folder / "not a folder");
        // Reached only if the save raised nothing; without it the test would pass when no error
        // comes at all.
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to write to " +
                      (folder / "not a folder/Corvane_Programmer.ini").string());
    }
}

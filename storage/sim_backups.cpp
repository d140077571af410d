// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/sim_backups.h"

#include "model/error.h"
#include "storage/config_file.h"
#include "storage/posix_file.h"
#include "storage/user_folders.h"

#include <algorithm>
#include <ctime>
#include <system_error>

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr const char* extension = ".sim";
// Two digits after the stamp keep the names sorting as the times do; nothing takes a hundred
// backups in one second.
constexpr int most_in_one_second = 99;
// A notice names this many entries at most.
constexpr std::size_t names_shown = 5;
// How far ahead of the clock a file's time may be before it counts as written in the future: the
// clocks of a file server and of this machine differ a little.
constexpr auto clock_leeway = std::chrono::minutes(1);

std::string time_stamp(std::chrono::system_clock::time_point taken) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(taken);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%SZ", &utc);
    return text;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr std::string_view stamp_form = "dddd-dd-dd_dd-dd-ddZ"; // d: a digit

// The names keep_backup gives: the stamp, an optional "_NN", the extension.
bool is_backup_name(std::string_view name) {
    if (name.size() < stamp_form.size() || !name.ends_with(extension))
        return false;
    for (std::size_t i = 0; i < stamp_form.size(); ++i)
        if (stamp_form[i] == 'd' ? !is_digit(name[i]) : name[i] != stamp_form[i])
            return false;
    const std::string_view number = name.substr(
        stamp_form.size(), name.size() - stamp_form.size() - std::string_view(extension).size());
    return number.empty() ||
           (number.size() == 3 && number[0] == '_' && is_digit(number[1]) && is_digit(number[2]));
}

// The hidden file a backup is written to before it takes its name: ".backup.<random>.tmp" (see
// write_beside).
constexpr const char* unfinished_beside = "backup";
constexpr std::string_view unfinished_prefix = ".backup.";
constexpr std::string_view unfinished_tag = ".tmp";

bool is_unfinished_name(std::string_view name) {
    return name.starts_with(unfinished_prefix) && name.ends_with(unfinished_tag);
}

std::string kind_of(const fs::file_status& status) {
    switch (status.type()) {
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::symlink:
        return "a symbolic link";
    case fs::file_type::regular:
        return "a file";
    default:
        return "not a file";
    }
}

struct Backup {
    fs::path path;
    fs::file_time_type written;
    bool written_in_future = false;
};

// Newest first by the time each was written; one written in the future counts as the oldest,
// since when it was really written is not known. Names decide between equal times.
bool newer(const Backup& a, const Backup& b) {
    if (a.written_in_future != b.written_in_future)
        return b.written_in_future;
    if (a.written != b.written)
        return a.written > b.written;
    return a.path > b.path;
}

struct Folder_Contents {
    std::vector<Backup> backups;     // newest first
    std::vector<std::string> others; // what is not a backup, each with what it is
};

Folder_Contents read_folder(const fs::path& folder) {
    Folder_Contents contents;
    std::error_code failed;
    fs::directory_iterator entries(folder, failed);
    if (failed == std::errc::no_such_file_or_directory)
        return contents;
    const auto now = fs::file_time_type::clock::now();
    for (; !failed && entries != fs::directory_iterator(); entries.increment(failed)) {
        const std::string name = entries->path().filename().string();
        std::error_code unknown;
        const fs::file_status status = entries->symlink_status(unknown);
        if (is_unfinished_name(name)) {
            contents.others.push_back(name + " (an unfinished backup)");
            continue;
        }
        if (!is_backup_name(name)) {
            contents.others.push_back(name + " (" + kind_of(status) + ")");
            continue;
        }
        if (!fs::is_regular_file(status)) {
            contents.others.push_back(name + " (" + kind_of(status) + ")");
            continue;
        }
        const auto size = entries->file_size(unknown);
        if (unknown || size == 0) {
            contents.others.push_back(name + " (empty: a backup that was never finished)");
            continue;
        }
        const auto written = entries->last_write_time(unknown);
        contents.backups.push_back({entries->path(), written, written > now + clock_leeway});
    }
    if (failed)
        throw Error("Cannot list the backups in " + folder.string() + ": " + failed.message());
    std::sort(contents.backups.begin(), contents.backups.end(), newer);
    return contents;
}

std::string some_names(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < names_shown; ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > names_shown)
        text += " and " + std::to_string(names.size() - names_shown) + " more";
    return text;
}

// Gives the finished backup `written` the first free name of its second. The name is taken in
// one step, so a backup written at the same moment by another program keeps its own.
fs::path claim_name(const fs::path& folder, const std::string& stamp, const fs::path& written) {
    for (int n = 1; n <= most_in_one_second; ++n) {
        std::string name = stamp;
        if (n > 1)
            name += (n < 10 ? "_0" : "_") + std::to_string(n);
        const fs::path file = folder / (name + extension);
        std::error_code failed;
        fs::create_hard_link(written, file, failed);
        if (!failed)
            return file;
        if (failed != std::errc::file_exists)
            throw Error("Cannot write a backup in " + folder.string() + ": " + failed.message());
    }
    throw Error("Cannot write a backup in " + folder.string() + ": too many in one second");
}

// Removes the oldest backups beyond `keep`, never `made`, and says what the user should know of
// the folder.
void rotate(const fs::path& folder, const fs::path& made, const std::string& stamp_now,
            std::size_t keep, std::vector<std::string>& notices) {
    const Folder_Contents contents = read_folder(folder);
    if (!contents.others.empty())
        notices.push_back("The backup folder " + folder.string() + " holds " +
                          std::to_string(contents.others.size()) +
                          " entries that are not backups; they were left as they are: " +
                          some_names(contents.others) + ".");
    // Which of them is the oldest is not known, nor whether the clock or the name is wrong: they
    // are the user's to judge, and neither removed nor counted among those kept.
    const auto named_for_time_to_come = [&stamp_now](const Backup& backup) {
        return backup.path.filename().string().substr(0, stamp_form.size()) > stamp_now;
    };
    std::vector<std::string> future;
    for (const Backup& backup : contents.backups)
        if (named_for_time_to_come(backup))
            future.push_back(backup.path.filename().string());
    if (!future.empty())
        notices.push_back(std::to_string(future.size()) + " backups in " + folder.string() +
                          " are named for a time to come (" + some_names(future) +
                          "): the clock was ahead when they were written. They were left as they "
                          "are; the other backups are kept by the time they were written, not by "
                          "their names.");
    std::vector<std::string> not_removed;
    std::size_t kept = 1; // the new backup
    for (const Backup& backup : contents.backups) {
        if (backup.path == made || named_for_time_to_come(backup) || kept++ < keep)
            continue;
        std::error_code failed;
        fs::remove(backup.path, failed);
        if (failed)
            not_removed.push_back(backup.path.filename().string() + " (" + failed.message() + ")");
    }
    if (!not_removed.empty())
        notices.push_back("The old backups " + some_names(not_removed) + " in " + folder.string() +
                          " could not be removed.");
}

} // namespace

fs::path backup_folder() {
    return user_state_folder() / "corvane" / "backups";
}

void create_backup_folder(const fs::path& folder) {
    fs::path failed_at = folder;
    std::error_code failed;
    try {
        make_private_folders(folder);
        if (!fs::is_directory(folder, failed) && !failed)
            failed = std::make_error_code(std::errc::not_a_directory);
    } catch (const fs::filesystem_error& e) {
        failed_at = e.path1();
        failed = e.code();
    }
    if (failed)
        throw Error("Cannot create the backup folder " + failed_at.string() + ": " +
                    failed.message());
}

Kept_Backup keep_backup(const Config_Record& record, const fs::path& folder,
                        std::chrono::system_clock::time_point taken, std::size_t keep) {
    Kept_Backup kept;
    create_backup_folder(folder);
    const std::string cannot = "Cannot write a backup in " + folder.string() + ": ";
    try {
        // Never used as it is: anyone who may write there could read or swap the backups.
        if (make_folder_private(folder))
            kept.notices.push_back("The backup folder " + folder.string() +
                                   " was open to other users; it is private now.");
    } catch (const Error& e) {
        throw Error(cannot + e.what());
    }
    std::string bytes;
    try {
        bytes = config_file_bytes(record);
    } catch (const Error& e) {
        throw Error(cannot + e.what());
    }
    fs::path written;
    try {
        written = write_beside(folder / unfinished_beside, unfinished_tag, bytes, 0600);
    } catch (const std::system_error& e) {
        throw Error(cannot + e.code().message());
    }
    try {
        kept.file = claim_name(folder, time_stamp(taken), written);
    } catch (...) {
        std::error_code ignored;
        fs::remove(written, ignored);
        throw;
    }
    std::error_code ignored;
    fs::remove(written, ignored);
    sync_folder_of(kept.file);
    try {
        rotate(folder, kept.file, time_stamp(taken), keep, kept.notices);
    } catch (const Error& e) {
        kept.notices.push_back("The backup " + kept.file.string() +
                               " was kept, but no old backup was removed. " + e.what());
    }
    return kept;
}

std::vector<fs::path> list_backups(const fs::path& folder) {
    std::vector<fs::path> backups;
    for (const Backup& backup : read_folder(folder).backups)
        backups.push_back(backup.path);
    return backups;
}

std::optional<std::string> back_up_sim(const Config_Record& record) {
    try {
        const Kept_Backup kept =
            keep_backup(record, backup_folder(), std::chrono::system_clock::now());
        if (kept.notices.empty())
            return std::nullopt;
        std::string text;
        for (const std::string& notice : kept.notices)
            text += (text.empty() ? "" : "\n") + notice;
        return text;
    } catch (const Error& e) {
        return std::string("No backup of the SIM was kept. ") + e.what();
    }
}

} // namespace corvane

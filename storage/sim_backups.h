// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/config_record.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// Backups of what SIMs held, kept so that one wrong Write or Erase loses no configuration. Each
// is a *.sim file as File, Save writes it, named by the time it was taken in UTC
// ("2026-12-16_18-42-30Z.sim"; a second backup in the same second gets "_02", then "_03", ...).
// The folder is private (rights 0700): it holds the numbers the alarm calls.
//
// A backup appears under its name only once it is whole on the disk: until then it is a hidden
// file beside it, so a backup cut short (a kill, a full disk) is never taken for one. Backups are
// ordered by the time they were written, not by their names, which a clock that was once wrong
// may have set in the future; a backup whose time of writing lies in the future counts as the
// oldest. Backups named for a time to come are left as they are: the clock that named them was
// wrong, so how old they are is not known.

inline constexpr std::size_t backups_kept = 200;

// $XDG_STATE_HOME/corvane/backups/, or ~/.local/state/corvane/backups/ when XDG_STATE_HOME is
// unset, empty or not an absolute path. Without either variable it is a corvane::Error.
std::filesystem::path backup_folder();

// Creates the folder and any missing parent with rights 0700; folders that exist stay as they
// are. A failure is a corvane::Error.
void create_backup_folder(const std::filesystem::path& folder);

struct Kept_Backup {
    std::filesystem::path file;
    // What the user should know although the backup was kept, one message each: the folder was
    // made private, entries that are no backups, backups named for a time to come, an old backup
    // that could not be removed.
    std::vector<std::string> notices;
};

// Writes `record` as a new backup in `folder`, creating it as create_backup_folder does, then
// removes the oldest backups beyond `keep`; the new one and those named for a time to come are
// never among them, nor counted. A folder that is
// open to other users is made private first; one of another user is refused. A failure to keep
// the backup is a corvane::Error whose message says what could not be done and why.
Kept_Backup keep_backup(const Config_Record& record, const std::filesystem::path& folder,
                        std::chrono::system_clock::time_point taken,
                        std::size_t keep = backups_kept);

// The backups in `folder`, newest first: the files named as above that hold something, nothing
// else. A folder that does not exist holds none; one that cannot be read is a corvane::Error.
std::vector<std::filesystem::path> list_backups(const std::filesystem::path& folder);

// Keeps `record` as a backup in the backup folder now. A backup is never worth stopping an
// operation for, so a failure comes back as the message to show, as do the notices of a backup
// that was kept (one a line); nothing when there is nothing to tell.
std::optional<std::string> back_up_sim(const Config_Record& record);

} // namespace corvane

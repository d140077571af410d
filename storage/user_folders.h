// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace corvane {

// The folders of the user and of the program's own folder, as the platform has them. These are
// the places where this machine's conventions differ; the rest of storage/ takes them from here.

// $XDG_CONFIG_HOME when it is an absolute path, otherwise ~/.config ($HOME, or the home folder of
// the user's account).
std::filesystem::path user_config_folder();

// $XDG_STATE_HOME when it is an absolute path, otherwise ~/.local/state ($HOME). A corvane::Error
// when neither is set.
std::filesystem::path user_state_folder();

// The folders above as a user looks for them, for help texts: the settings' folder (the program's
// own, "corvane", in the user's configuration folder) and the backups folder.
const char* settings_folder_in_words();
const char* backups_folder_in_words();

// Makes `folder` and every folder above it that is missing, each readable by the user alone; a
// std::filesystem::filesystem_error naming the one that cannot be made.
void make_private_folders(const std::filesystem::path& folder);

// Makes the existing folder `folder` the user's alone, when it is the user's, by taking every
// right of others away (the user's own stay as they are): true when it had to be made so, false
// when it was. A folder of another user (which the user could
// not make private, and whose owner may read and change what is put there) is refused with a
// corvane::Error saying so, and so is anything that is not a folder.
bool make_folder_private(const std::filesystem::path& folder);

// The program may leave files in `folder`: this user can write there.
bool folder_is_writable(const std::filesystem::path& folder);

} // namespace corvane

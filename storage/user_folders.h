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

// Makes `folder` and every folder above it that is missing, each readable by the user alone; a
// std::filesystem::filesystem_error naming the one that cannot be made.
void make_private_folders(const std::filesystem::path& folder);

// The program may leave files in `folder`: this user can write there.
bool folder_is_writable(const std::filesystem::path& folder);

// Creates `file` empty and readable by the user alone; false when something of that name is
// there already, a std::system_error for any other failure.
bool create_private_file(const std::filesystem::path& file);

} // namespace corvane

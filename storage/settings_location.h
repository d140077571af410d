// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/user_folders.h"

#include <filesystem>

namespace corvane {

// Where the program whose file lies in `exe_dir` keeps its settings file "Corvane_Programmer.ini".
// A copy of the program that lives in a folder of its own keeps the file beside itself, so a
// portable copy carries its settings along: the file is there already, or the folder can be
// written and is not the bin folder of an installation. Otherwise the file is in the user's
// configuration folder: $XDG_CONFIG_HOME/corvane/, ~/.config/corvane/ by default. The window and
// the command line both ask here, so they always share one file.
std::filesystem::path settings_file_path(const std::filesystem::path& exe_dir);

// Whether the program in `exe_dir` may leave files in its own folder: the folder can be written
// and is not the bin folder of an installation. There not even root may leave a file: every user
// of the installed program would find it and fail to write it.
bool program_folder_is_own(const std::filesystem::path& exe_dir);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace corvane {

// The program a running process runs, by the name the user knows it by, such as
// "Corvane_Programmer": the system keeps only the first 15 characters as the process's name, so
// where that is cut, the rest comes from the name the program was started by. Empty when no such
// process runs. (Linux: /proc, which shows every user's processes.)
std::string program_name(long process_id);

// Whether a process of that id runs, whoever's it is.
bool process_exists(long process_id);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/command_line.h"

#include <filesystem>
#include <ostream>

namespace corvane {

// One run of the command-line programmer: the settings beside the program with the options on
// top, the port, the form model with its rules, and the phonebook operation of the command. The
// result text goes to `out` as the last line; errors go to `err`.
Exit_Code run_command(const Command_Line& line, const std::filesystem::path& exe_dir,
                      std::ostream& out, std::ostream& err, bool show_progress);

} // namespace corvane

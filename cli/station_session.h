// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/command_line.h"

#include <filesystem>
#include <ostream>

namespace corvane {

// `corvane station`: every unit is built from the template and checked before a port is opened;
// a problem anywhere is listed, line and column, and nothing is sent. Then one lane per port,
// until every unit is programmed (exit 0 and a summary), a lane cannot go on, or Ctrl-C or
// SIGTERM stops it (the program then ends as stopped by that signal, after its summary).
Exit_Code run_station(const Command_Line& line, const std::filesystem::path& exe_dir,
                      std::ostream& out, std::ostream& err, bool terminal);

} // namespace corvane

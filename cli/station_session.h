// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/command_line.h"

#include <QCoreApplication>

#include <filesystem>
#include <memory>
#include <ostream>

namespace corvane {

// `corvane station`: every unit is built from the template and checked before a port is opened;
// a problem anywhere is listed, line and column, and nothing is sent. Then one lane per port,
// until every unit is programmed (exit 0 and a summary), a lane cannot go on, or Ctrl-C or
// SIGTERM stops it (the program then ends as stopped by that signal, after its summary).
// The application object for `line`: a station that writes labels needs fonts, so a graphical one
// (without a display); everything else Qt Core's.
std::unique_ptr<QCoreApplication> station_application(const Command_Line& line, int& argc,
                                                      char** argv);

Exit_Code run_station(const Command_Line& line, const std::filesystem::path& exe_dir,
                      std::ostream& out, std::ostream& err, bool terminal);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
// corvane: reads, writes, erases, verifies and describes the alarm unit's configuration on a SIM
// from the command line.
#include "cli/cli_session.h"
#include "cli/command_line.h"
#include "cli/station_session.h"
#include "cli/terminal_view.h"
#include "storage/file_size_limit.h"

#include <QCoreApplication>

#include <cstdlib>
#include <iostream>
#include <unistd.h>

// Parses the arguments, answers help and version itself, and hands other commands to run_command,
// whose result becomes the exit code. A usage error ends the program before a Qt application
// object exists.
int main(int argc, char** argv) {
    corvane::fail_writes_beyond_the_file_size_limit();
    corvane::Command_Line line;
    try {
        line = corvane::parse_command_line({argv + 1, argv + argc});
    } catch (const corvane::Usage_Error& e) {
        std::cerr << "corvane: " << e.what() << "\nTry 'corvane --help' for more information.\n";
        return static_cast<int>(corvane::Exit_Code::usage_error);
    }
    if (line.command == "help") {
        std::cout << corvane::usage_text();
        return 0;
    }
    if (line.command == "version") {
        std::cout << "corvane " CORVANE_VERSION "\n";
        return 0;
    }
    // Has to exist before applicationDirPath is asked below, and lives until the command has
    // ended.
    const auto application = corvane::station_application(line, argc, argv);
    // Progress is drawn only when standard error is a terminal that can redraw, so output sent to
    // a file stays free of it.
    const bool show_progress =
        isatty(STDERR_FILENO) && corvane::terminal_can_redraw(std::getenv("TERM"));
    auto code = corvane::run_command(line, QCoreApplication::applicationDirPath().toStdString(),
                                     std::cout, std::cerr, show_progress);
    return static_cast<int>(code);
}

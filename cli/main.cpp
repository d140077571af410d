// corvane: reads, writes, erases, verifies and describes the alarm unit's configuration on a SIM
// from the command line.
#include "cli/cli_session.h"
#include "cli/command_line.h"

#include <QCoreApplication>

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    corvane::Command_Line line;
    try {
        line = corvane::parse_command_line(args);
    } catch (const corvane::Usage_Error& e) {
        std::cerr << "corvane: " << e.what() << "\n\n" << corvane::usage_text();
        return static_cast<int>(corvane::Exit_Code::usage_error);
    }
    if (line.command == "help") {
        std::cout << corvane::usage_text();
        return 0;
    }
    auto code = corvane::run_command(line, QCoreApplication::applicationDirPath().toStdString(),
                                     std::cout, std::cerr, isatty(STDERR_FILENO));
    return static_cast<int>(code);
}

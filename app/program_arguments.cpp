// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_arguments.h"

#include "app/program_console.h"
#include "storage/user_folders.h"

namespace corvane {

namespace {

std::string help_text() {
    return std::string(R"(usage: Corvane_Programmer [--help | --version]

The window program of the Corvane GSM alarm unit: it reads and writes the unit's settings, the
SIM phonebook entries 81 to 96, through a phone or GSM modem on a serial port, and keeps them in
*.sim files. It takes no arguments but these two (and Qt's own, such as -platform offscreen):

  --help, -h    show this text
  --version     show the program's version

Its settings are in Corvane_Programmer.ini beside the program for a copy run from a folder of its
own, otherwise (an installed program) in )") +
           settings_folder_in_words() + R"(.

corvane does the same work from the command line. More in: )" +
           more_help_in_words() + "\n";
}

} // namespace

std::optional<int> answer_help_or_version(const std::vector<std::string>& args, std::ostream& out) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            out << help_text();
            return 0;
        }
        if (arg == "--version") {
            out << "Corvane_Programmer " CORVANE_VERSION "\n";
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> refuse_other_arguments(const std::vector<std::string>& args, std::ostream& err) {
    if (args.empty())
        return std::nullopt;
    const std::string& arg = args.front();
    err << "Corvane_Programmer: "
        << (arg.starts_with("-") ? "unknown option " + arg : "unexpected argument '" + arg + "'")
        << "\nTry 'Corvane_Programmer --help' for more information.\n";
    return 2;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include "link/ending_signals.h"
#include "link/port_names.h"
#include "model/integer_text.h"
#include "storage/user_folders.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace corvane {

namespace {

bool needs_file(const std::string& command) {
    return command == "read" || command == "write" || command == "verify" || command == "station";
}

bool takes_file(const std::string& command) {
    return needs_file(command) || command == "describe";
}

// Two names of one file: the same path once resolved, or two links to one file.
bool same_file(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    const fs::path first = fs::weakly_canonical(a, error);
    if (error)
        return false;
    const fs::path second = fs::weakly_canonical(b, error);
    return !error && first == second;
}

void set_baud(Command_Line& line, const std::string& baud) {
    auto value = parse_integer(baud);
    if (!value || *value <= 0)
        throw Usage_Error("--baud needs a positive whole number, not '" + baud + "'");
    line.baud = baud;
}

void set_timeout(Command_Line& line, const std::string& ms) {
    auto value = parse_integer(ms);
    if (!value || *value <= 0)
        throw Usage_Error("--timeout needs a positive number of milliseconds, not '" + ms + "'");
    line.timeout = *value;
}

using Setter = void (*)(Command_Line&, const std::string&);

// The options that take a value, as "--name value" or "--name=value".
const std::map<std::string, Setter> valued_options{
    {"--port",
     [](Command_Line& line, const std::string& port) {
         line.port = port;
         line.ports.push_back(port);
     }},
    {"--units", [](Command_Line& line, const std::string& file) { line.units = file; }},
    {"--log", [](Command_Line& line, const std::string& file) { line.log = file; }},
    {"--baud", set_baud},
    {"--timeout", set_timeout},
    {"--trace", [](Command_Line& line, const std::string& file) { line.trace = file; }},
};

// A station takes a units file and one or more ports; the other commands one port at most.
void check_station_options(const Command_Line& line) {
    if (line.command != "station") {
        if (line.units || line.log)
            throw Usage_Error(std::string(line.units ? "--units" : "--log") +
                              " goes with station only");
        if (line.ports.size() > 1)
            throw Usage_Error("--port given twice: " + line.command + " uses one port");
        return;
    }
    if (!line.units)
        throw Usage_Error("station needs a units file: --units UNITS.csv");
    if (line.trace)
        throw Usage_Error("--trace goes with one port's commands, not with station");
    for (std::size_t i = 0; i < line.ports.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (line.ports[i] == line.ports[j])
                throw Usage_Error("--port " + line.ports[i] + " given twice");
    if (line.log && (same_file(*line.log, *line.file) || same_file(*line.log, *line.units)))
        throw Usage_Error("--log " + *line.log + " is the template or the units file itself");
}

} // namespace

Command_Line parse_command_line(const std::vector<std::string>& args) {
    static const std::set<std::string> commands{"read",     "write",   "erase",   "verify",
                                                "describe", "backups", "station", "help"};
    Command_Line line;
    std::vector<std::string> words;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_ended || arg == "-" || !arg.starts_with("-")) {
            words.push_back(arg);
            continue;
        }
        if (arg == "--") { // what follows is a command or a file, even when it begins with "-"
            options_ended = true;
            continue;
        }
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        if (name == "--help" || name == "-h" || name == "--version" || name == "--backup") {
            if (eq != std::string::npos)
                throw Usage_Error(name + " takes no value");
            if (name == "--backup") {
                line.backup = true;
                continue;
            }
            // Answered at once, whatever else the line holds.
            line.command = name == "--version" ? "version" : "help";
            return line;
        }
        const auto option = valued_options.find(name);
        if (option == valued_options.end())
            throw Usage_Error("unknown option " + name);
        if (eq != std::string::npos)
            option->second(line, arg.substr(eq + 1));
        else if (i + 1 < args.size())
            option->second(line, args[++i]);
        else
            throw Usage_Error(name + " needs a value");
    }
    if (words.empty())
        throw Usage_Error("no command given");
    line.command = words[0];
    if (!commands.contains(line.command))
        throw Usage_Error("unknown command '" + line.command + "'");
    if (words.size() > 2 || (words.size() == 2 && !takes_file(line.command)))
        throw Usage_Error("too many arguments for " + line.command);
    if (line.command == "help")
        return line;
    if (words.size() == 2)
        line.file = words[1];
    else if (needs_file(line.command))
        throw Usage_Error(line.command + " needs a configuration file (*.sim)");
    if (line.backup && line.command != "write" && line.command != "erase" &&
        line.command != "station")
        throw Usage_Error("--backup goes with write, erase and station only");
    check_station_options(line);
    if (line.trace && line.file && same_file(*line.trace, *line.file))
        throw Usage_Error("--trace " + *line.trace + " is the configuration file itself");
    return line;
}

std::string usage_text() {
    return std::string(R"(usage: corvane COMMAND [FILE.sim] [options]
       corvane --help | --version

Programs the SIM phonebook entries 81 to 96 of the alarm unit through a phone or GSM modem,
with the same rules as the window program.

commands:
  read FILE.sim      read the SIM and save its configuration to FILE.sim
  write FILE.sim     load FILE.sim and write it to the SIM
  erase              erase entries 81 to 96 on the SIM
  verify FILE.sim    read the SIM and list every entry that differs from FILE.sim
  station FILE.sim --units UNITS.csv [--port PORT]... [--log LOG.csv] [--backup]
                     program a batch of units: each line of UNITS.csv (a column unit, the
                     unit's name, and any of the columns 81 to 96, its own entries) is
                     FILE.sim with the line's entries, written to the next SIM put in the
                     modem and read back; one line per SIM in LOG.csv (default: beside
                     UNITS.csv, named UNITS-log.csv), which a restart carries on from
  describe [FILE.sim]
                     print the configuration (the defaults without a file) in words
  backups            list the backups of SIMs, newest first, one path a line
  help               show this text

Every successful read (read, verify) keeps what the SIM held as a backup in
)") + backups_folder_in_words() +
           R"(.
The newest 200 are kept. A backup that cannot be written is reported and the
command goes on.

options (defaults from the window's settings file, Corvane_Programmer.ini):
  --port PORT        )" +
           port_name_examples() + R"(
  --baud RATE        e.g. 9600
  --timeout MS       how long one command waits for the phone's answer
  --trace FILE       write every byte sent and received, with times, to FILE, with
                     the bytes set aside unread and each time-out (not the .sim file)
  --backup           write, erase, station: read the SIM and keep it as a backup
                     first; when that read fails, nothing is written or erased
  --units FILE       station: the units file (CSV, comma or semicolon)
  --log FILE         station: the log (CSV); several --port run one modem each
  --help, -h         show this text
  --version          show the program's version
  --                 the end of the options: a FILE.sim after it may begin with -

exit codes:
  0  success
  1  verify found entries that differ
  2  usage error
  3  phone error (the phone refused a command)
  4  connection error (no answer, or the port cannot be opened)
  5  file error: a file that cannot be read or saved (the trace file included), a value
     a *.sim file cannot keep, or an entry that cannot be sent to the phone (then nothing
     is sent)
Stopped by )" +
           stopping_signals_in_words() + R"(, it lets the port go and ends as stopped by that signal
(station: after the entry it is writing, the unit logged as failed; exit code )" +
           stopped_exit_codes_in_words() + R"().

On a failure, standard error says which command failed and why.
)";
}

} // namespace corvane

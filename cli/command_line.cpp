#include "cli/command_line.h"

#include "model/integer_text.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace corvane {

namespace {

bool needs_file(const std::string& command) {
    return command == "read" || command == "write" || command == "verify";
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

void check_baud(const std::string& baud) {
    auto value = parse_integer(baud);
    if (!value || *value <= 0)
        throw Usage_Error("--baud needs a positive whole number, not '" + baud + "'");
}

} // namespace

Command_Line parse_command_line(const std::vector<std::string>& args) {
    static const std::set<std::string> commands{"read",   "write",    "erase",
                                                "verify", "describe", "backups"};
    Command_Line line;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            line.command = "help";
            return line;
        }
        if (arg == "--backup") {
            line.backup = true;
            continue;
        }
        if (arg.starts_with("--")) {
            std::string name = arg, value;
            if (auto eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                throw Usage_Error(arg + " needs a value");
            }
            if (name == "--port") {
                line.port = value;
            } else if (name == "--baud") {
                check_baud(value);
                line.baud = value;
            } else if (name == "--timeout") {
                auto ms = parse_integer(value);
                if (!ms || *ms <= 0)
                    throw Usage_Error("--timeout needs a positive number of milliseconds, not '" +
                                      value + "'");
                line.timeout = *ms;
            } else if (name == "--trace") {
                line.trace = value;
            } else {
                throw Usage_Error("unknown option " + name);
            }
            continue;
        }
        words.push_back(arg);
    }
    if (words.empty())
        throw Usage_Error("no command given");
    line.command = words[0];
    if (!commands.contains(line.command))
        throw Usage_Error("unknown command '" + line.command + "'");
    if (words.size() > 2 || (words.size() == 2 && !takes_file(line.command)))
        throw Usage_Error("too many arguments for " + line.command);
    if (words.size() == 2)
        line.file = words[1];
    else if (needs_file(line.command))
        throw Usage_Error(line.command + " needs a configuration file (*.sim)");
    if (line.backup && line.command != "write" && line.command != "erase")
        throw Usage_Error("--backup goes with write and erase only");
    if (line.trace && line.file && same_file(*line.trace, *line.file))
        throw Usage_Error("--trace " + *line.trace + " is the configuration file itself");
    return line;
}

std::string usage_text() {
    return R"(usage: corvane COMMAND [FILE.sim] [options]

Programs the SIM phonebook entries 81 to 96 of the alarm unit through a phone or GSM modem,
with the same rules as the window program.

commands:
  read FILE.sim      read the SIM and save its configuration to FILE.sim
  write FILE.sim     load FILE.sim and write it to the SIM
  erase              erase entries 81 to 96 on the SIM
  verify FILE.sim    read the SIM and list every entry that differs from FILE.sim
  describe [FILE.sim]
                     print the configuration (the defaults without a file) in words
  backups            list the backups of SIMs, newest first, one path a line

Every successful read (read, verify) keeps what the SIM held as a backup in
$XDG_STATE_HOME/corvane/backups (default ~/.local/state/corvane/backups); the newest 200
are kept. A backup that cannot be written is reported and the command goes on.

options (defaults from the window's settings file, Corvane_Programmer.ini):
  --port PORT        e.g. COM1 (/dev/ttyS0), COM10, ttyUSB0 (/dev/ttyUSB0), a path such as
                     /dev/serial/by-id/..., or DEMO for the simulated phone; taken whole
  --baud RATE        e.g. 9600
  --timeout MS       how long one command waits for the phone's answer
  --trace FILE       write every byte sent and received, with times, to FILE, with
                     the bytes set aside unread and each time-out (not the .sim file)
  --backup           write, erase: read the SIM and keep it as a backup first; when
                     that read fails, nothing is written or erased
  --help             show this text

exit codes:
  0  success
  1  verify found entries that differ
  2  usage error
  3  phone error (the phone refused a command)
  4  connection error (no answer, or the port cannot be opened)
  5  file error: a file that cannot be read or saved (the trace file included), a value
     a *.sim file cannot keep, or an entry that cannot be sent to the phone (then nothing
     is sent)
Stopped by Ctrl-C or SIGTERM, it lets the port go and ends as stopped by that signal.

On a failure, standard error says which command failed and why.
)";
}

} // namespace corvane

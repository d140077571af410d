// SPDX-License-Identifier: GPL-3.0-or-later
// How corvane answers its command line: help and version on standard output, a mistake in one
// line with a hint on standard error, and a progress line only where the terminal can redraw it.
#include "cli/command_line.h"
#include "phone/pseudo_terminal.h"
#include "tests/cli/run_corvane.h"
#include "tests/support/scoped_variable.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;

// Checks the command line at two levels: some tests run corvane with a list of arguments and
// compare its exit code and both output streams, others call parse_command_line directly and look
// at the fields it fills. The run-based tests are mostly tables, looped over with non-fatal
// checks, so one bad row doesn't hide the rest. The last test also gives the run a pseudo terminal
// as its error stream and reads back what was drawn there.
TEST(Command_Line_Conventions, help_and_version_answer_on_standard_output_wherever_they_stand) {
    const std::string help = usage_text(), version = "corvane 6.74\n";
    struct Case {
        std::vector<std::string> args;
        // A reference, so the rows share the help and version strings above, which must outlive
        // the table.
        const std::string& out;
    };
    // Help and version win over mistakes elsewhere on the line: --colour is an unknown option and
    // no-such-command an unknown command, yet these rows expect code 0 and an empty error stream.
    const Case cases[] = {
        {{"--help"}, help},
        {{"-h"}, help},
        {{"help"}, help},
        {{"read", "unit.sim", "--help"}, help},
        {{"no-such-command", "-h"}, help},
        {{"--colour", "--help"}, help},
        {{"--version"}, version},
        {{"erase", "--port", "DEMO", "--version"}, version},
        {{"--version", "--colour", "red"}, version},
    };
    for (const auto& c : cases) {
        const Result r = run_corvane(c.args);
        EXPECT_EQ(r.code, 0) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.err, "") << ::testing::PrintToString(c.args);
    }
    // Each code is searched for with its two spaces and first word, so realigning that column in
    // the usage text fails here.
    for (const char* code :
         {"0  success", "1  verify", "2  usage", "3  phone", "4  connection", "5  file"})
        EXPECT_NE(help.find(code), std::string::npos) << code;
}

TEST(Command_Line_Conventions, a_mistake_is_one_line_and_a_hint_on_standard_error) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // Rows with one fault pin its wording; others pin which fault is named. A lone --foo is
    // reported as an unknown option, not as a missing command, and --colour=red is named without
    // its value. Station refuses the same port twice, while write refuses a second port even when
    // it differs. After a bare --, --help is an ordinary word and so an unknown command.
    const Case cases[] = {
        {{}, "no command given"},
        {{"program"}, "unknown command 'program'"},
        {{"read"}, "read needs a configuration file (*.sim)"},
        {{"erase", "extra.sim"}, "too many arguments for erase"},
        {{"describe", "a.sim", "b.sim"}, "too many arguments for describe"},
        {{"backups", "extra"}, "too many arguments for backups"},
        {{"help", "read"}, "too many arguments for help"},
        {{"erase", "--timeout", "soon"},
         "--timeout needs a positive number of milliseconds, not 'soon'"},
        {{"erase", "--baud", "fast"}, "--baud needs a positive whole number, not 'fast'"},
        {{"--foo"}, "unknown option --foo"},
        {{"erase", "--colour", "red"}, "unknown option --colour"},
        {{"erase", "--colour=red"}, "unknown option --colour"},
        {{"erase", "-x"}, "unknown option -x"},
        {{"erase", "--port"}, "--port needs a value"},
        {{"erase", "--backup=yes"}, "--backup takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"read", "a.sim", "--backup"}, "--backup goes with write, erase and station only"},
        {{"station", "a.sim"}, "station needs a units file: --units UNITS.csv"},
        {{"station", "--units", "u.csv"}, "station needs a configuration file (*.sim)"},
        {{"station", "a.sim", "--units", "u.csv", "--port", "COM1", "--port", "COM1"},
         "--port COM1 given twice"},
        {{"station", "a.sim", "--units", "u.csv", "--log", "u.csv"},
         "--log u.csv is the template or the units file itself"},
        {{"station", "a.sim", "--units", "u.csv", "--trace", "t.txt"},
         "--trace goes with one port's commands, not with station"},
        {{"write", "a.sim", "--port", "COM1", "--port", "COM2"},
         "--port given twice: write uses one port"},
        {{"write", "a.sim", "--units", "u.csv"}, "--units goes with station only"},
        {{"write", "a.sim", "--again", "Alpha"}, "--again goes with station only"},
        {{"station", "a.sim", "--units", "u.csv", "--again"}, "--again needs a value"},
        {{"--", "--help"}, "unknown command '--help'"},
    };
    for (const auto& c : cases) {
        const Result r = run_corvane(c.args);
        EXPECT_EQ(r.code, 2) << ::testing::PrintToString(c.args);
        // The whole stream is compared, so a second complaint or a missing newline fails too.
        EXPECT_EQ(r.err, "corvane: " + c.reason + "\nTry 'corvane --help' for more information.\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST(Command_Line_Conventions, a_station_takes_a_lane_for_each_port) {
    // Mixes both spellings, the value as the next argument and after an equals sign; repeated
    // --port and --again must add up in the order given.
    const Command_Line line = parse_command_line(
        {"station", "unit.sim", "--units", "u.csv", "--port", "COM1", "--port=/dev/ttyUSB0",
         "--log", "l.csv", "--backup", "--again", "Alpha", "--again=Bravo"});
    EXPECT_EQ(line.command, "station");
    EXPECT_EQ(line.file, "unit.sim");
    EXPECT_EQ(line.units, "u.csv");
    EXPECT_EQ(line.log, "l.csv");
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(line.ports, (std::vector<std::string>{"COM1", "/dev/ttyUSB0"}));
    EXPECT_TRUE(line.backup);
    EXPECT_EQ(line.again, (std::vector<std::string>{"Alpha", "Bravo"}));
}

TEST(Command_Line_Conventions, a_file_after_the_end_of_the_options_may_begin_with_a_dash) {
    const Command_Line line = parse_command_line({"describe", "--", "-unit.sim"});
    EXPECT_EQ(line.command, "describe");
    EXPECT_EQ(line.file, "-unit.sim");
}

TEST(Command_Line_Conventions, a_file_name_keeps_its_bytes_utf8_or_not) {
    // Neither byte is valid UTF-8 where it stands. Each hex escape ends at the dot; a following
    // hex digit would be taken into it.
    const Command_Line line = parse_command_line({"write", "caf\xe9.sim", "--trace=\xff.txt"});
    EXPECT_EQ(line.file, "caf\xe9.sim");
    EXPECT_EQ(line.trace, "\xff.txt");
}

// A terminal that cannot redraw a line would show the progress line's escape sequence as text.
TEST(Command_Line_Conventions, the_progress_line_is_drawn_only_where_the_terminal_can_redraw) {
    struct Case {
        // No value stands for TERM being unset, a separate case from TERM set to an empty string.
        std::optional<std::string> term;
        bool redraws;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {"", false},
        {"dumb", false},
        {"xterm-256color", true},
    };
    for (const auto& c : cases) {
        const Scoped_Variable term("TERM", c.term);
        // A new terminal for each row, so output from one can't be counted in the next.
        const Pseudo_Terminal terminal;
        // O_NOCTTY keeps this terminal from becoming the test process's controlling terminal.
        const int err = open(terminal.device_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(err, 0);
        const Result r = run_corvane({"erase", "--port", "DEMO", "--timeout", "300"}, err);
        // Closed before reading, since a descriptor still open on this side could keep the read
        // below from ever seeing the end.
        close(err);
        std::string shown;
        char buffer[4096];
        // Stops at zero or at an error: on Linux, reading the master fails with EIO once the other
        // side is fully closed.
        for (ssize_t n; (n = read(terminal.master(), buffer, sizeof buffer)) > 0;)
            shown.append(buffer, static_cast<std::size_t>(n));

        const std::string what = "TERM=" + c.term.value_or("(not set)");
        EXPECT_EQ(r.last_line(), "Erase OK") << what;
        // Carriage return followed by erase to end of line is the redraw. The other rows are
        // stricter, allowing no escape character at all.
        if (c.redraws)
            EXPECT_NE(shown.find("\r\033[K"), std::string::npos) << what;
        else
            EXPECT_EQ(shown.find('\033'), std::string::npos)
                << what << ": " << ::testing::PrintToString(shown);
    }
}

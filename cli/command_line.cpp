// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include "link/ending_signals.h"
#include "link/port_names.h"
#include "model/integer_text.h"
#include "station/station_log.h"
#include "storage/user_folders.h"

#include <QCommandLineParser>

#include <filesystem>
#include <set>
#include <system_error>

namespace corvane {

namespace {

// Turns the program's arguments into a checked Command_Line and holds the help text. The arguments
// pass through Qt's parser and come back as the same bytes. Requests for help or the version are
// answered first, then the parser's refusals are put into words, then option values are copied and
// the remaining words become command and file. Checks that involve several options run last, the
// station's before the labels', which rely on a units file being there. The first mistake found
// raises Usage_Error, so no half-checked Command_Line is returned.
bool needs_file(const std::string& command) {
    return command == "read" || command == "write" || command == "verify" || command == "station";
}

// For describe the file is optional. A second word after a command outside this set, such as
// "erase x.sim", is refused as one argument too many.
bool takes_file(const std::string& command) {
    return needs_file(command) || command == "describe";
}

// Two names of one file: the same path once resolved, or two links to one file.
bool same_file(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    // Passing an error_code keeps the filesystem calls from throwing on a path that cannot be
    // looked up, which is normal for a log or a PDF not written yet.
    std::error_code error;
    // Catches hard links and symbolic links, but needs files that exist. When it fails, the
    // comparison of resolved paths below decides.
    if (fs::equivalent(a, b, error))
        return true;
    // Resolves the part of the path that exists and tidies the rest by its text, so a file still
    // to be created can be compared too: /tmp/x/../a.csv and /tmp/a.csv come out equal.
    const fs::path first = fs::weakly_canonical(a, error);
    // A path that cannot be resolved counts as a different file, so the callers raise no complaint
    // about it.
    if (error)
        return false;
    const fs::path second = fs::weakly_canonical(b, error);
    return !error && first == second;
}

// The number is parsed only to check it; the text itself is stored, as the port settings take the
// baud rate as text.
void set_baud(Command_Line& line, const std::string& baud) {
    auto value = parse_integer(baud);
    if (!value || *value <= 0)
        throw Usage_Error("--baud needs a positive whole number, not '" + baud + "'");
    line.baud = baud;
}

// Unlike the baud rate, the parsed number is what is kept. Zero and negative values are refused
// along with text that is no number.
void set_timeout(Command_Line& line, const std::string& ms) {
    auto value = parse_integer(ms);
    if (!value || *value <= 0)
        throw Usage_Error("--timeout needs a positive number of milliseconds, not '" + ms + "'");
    line.timeout = *value;
}

// A station takes a units file and one or more ports; the other commands one port at most.
void check_station_options(const Command_Line& line) {
    // For the other commands this branch is the whole check: it refuses the station's own options
    // and a second port, then returns before the rules for a station.
    if (line.command != "station") {
        // Each pair says whether an option was given and how to name it. With several given, the
        // first in this order is the one reported.
        const std::pair<bool, const char*> station_only[] = {
            {line.units.has_value(), "--units"}, {line.log.has_value(), "--log"},
            {!line.again.empty(), "--again"},    {line.pin_file.has_value(), "--pin-file"},
            {line.pin_off, "--pin-off"},
        };
        for (const auto& [given, option] : station_only)
            if (given)
                throw Usage_Error(std::string(option) + " goes with station only");
        // Counts how often --port was given, whatever the names, so the same port twice is refused
        // here as well.
        if (line.ports.size() > 1)
            throw Usage_Error("--port given twice: " + line.command + " uses one port");
        return;
    }
    // From here on the units file is known to be present; the --log check below and
    // check_label_options dereference it without asking again.
    if (!line.units)
        throw Usage_Error("station needs a units file: --units UNITS.csv");
    if (line.trace)
        throw Usage_Error("--trace goes with one port's commands, not with station");
    if (line.pin_off && !line.pin_file)
        throw Usage_Error("--pin-off goes with --pin-file");
    // Compares each port with the ones before it. Each port gets a lane of its own, so one name
    // given twice would put two lanes on one port.
    for (std::size_t i = 0; i < line.ports.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (line.ports[i] == line.ports[j])
                throw Usage_Error("--port " + line.ports[i] + " given twice");
    // The log is written during the batch, so it must not be one of the files the batch is read
    // from. The file is set by now, because parse_command_line refuses a station without one.
    if (line.log && (same_file(*line.log, *line.file) || same_file(*line.log, *line.units)))
        throw Usage_Error("--log " + *line.log + " is the template or the units file itself");
}

// The labels go with a station, in a file of their own; their size with them.
void check_label_options(const Command_Line& line, const std::optional<std::string>& size) {
    // Command_Line holds a default label size, which cannot show whether the option was given.
    // That is why the option's own text is passed in as `size`.
    if (size && !line.labels)
        throw Usage_Error("--label-size goes with --labels");
    if (!line.labels)
        return;
    if (line.command != "station")
        throw Usage_Error("--labels goes with station only");
    // Without --log the station writes to the default path, so the labels are compared with that
    // one. The default is worked out even when --log was given, so the units file must be set:
    // check_station_options has to run first.
    const std::string log = line.log.value_or(default_log_path(*line.units).string());
    // The PDF is rewritten whole after a unit, so sharing a path with one of these would replace
    // the template, the units or the record of the batch.
    for (const std::string& other : {*line.file, *line.units, log})
        if (same_file(*line.labels, other))
            throw Usage_Error("--labels " + *line.labels +
                              " is the template, the units file or the log");
}

// Arguments are bytes: they go through the parser one byte a character, so that a file name that
// is not UTF-8 comes out as it went in.
QString text_of(const std::string& bytes) {
    // Latin-1 maps each byte to the character of the same number. The UTF-8 bytes C3 A9 become two
    // characters, not one, and bytes_of gives the same two bytes back.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The inverse of text_of. It loses nothing only for characters up to U+00FF, so it suits text that
// came in through text_of.
std::string bytes_of(const QString& text) {
    return text.toLatin1().toStdString();
}

// Qt's parser splits the line: "--name value" and "--name=value", an option given again, "--" and
// the words. It cannot serve for the rest. Its refusals are sentences of its own that name no
// argument but an unknown one, so each mistake is told here in the words corvane has always used;
// --help and --version are answered wherever they stand, whatever else the line holds; the help
// is corvane's own text (the commands, the platform's folders and signals, the exit codes).
struct Corvane_Parser {
    // The option members are initialised where they are declared, before this body runs, so they
    // can be added to the parser here.
    Corvane_Parser() {
        // Makes "-port" mean the same as "--port"; by default Qt would read it as the
        // single-letter options p, o, r and t.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // These four have no value name, which makes them plain flags: the parser refuses
        // "--backup=yes".
        parser.addOptions({help, version, backup, pin_off});
        // Giving a value name, here VALUE, is what tells Qt that these options need a value. A new
        // option with a value has to be added here and read in parse_command_line.
        for (const char* name : {"port", "units", "log", "baud", "timeout", "trace", "again",
                                 "labels", "label-size", "pin-file"})
            parser.addOption(
                QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("VALUE")));
    }

    QCommandLineParser parser;
    const QCommandLineOption help{{QStringLiteral("help"), QStringLiteral("h")}};
    const QCommandLineOption version{QStringLiteral("version")};
    const QCommandLineOption backup{QStringLiteral("backup")};
    const QCommandLineOption pin_off{QStringLiteral("pin-off")};
};

// The first argument before "--" that names the option `name`, with one dash or two, as it was
// typed up to its "=": of those with a value after "=" when `with_value`.
std::optional<QString> typed_option(const QStringList& args, const QString& name, bool with_value) {
    for (const QString& arg : args) {
        // What follows "--" is a word even when it begins with a dash, so it must not be taken for
        // an option.
        if (arg == QLatin1String("--"))
            break;
        // Cuts at the first "=", so "--log=a=b.csv" gives "--log". An argument without "=" comes
        // out whole.
        const QString typed = arg.section(QLatin1Char('='), 0, 0);
        QString bare = typed;
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        // The dash is required, or a plain word "help" would match the option. `typed` is shorter
        // than `arg` just when there is an "=": "--help=1" has 6 characters against 8, and
        // "--help=" with nothing after it still counts as having a value.
        if (typed.startsWith(QLatin1Char('-')) && bare == name &&
            (!with_value || typed.size() < arg.size()))
            return typed;
    }
    return std::nullopt;
}

// What was wrong with the options when the parser refused them.
std::string option_mistake(const Corvane_Parser& p, const QStringList& args) {
    // Flags given a value are looked for first, under each of their names, so "-h=1" is reported
    // as "-h takes no value".
    for (const QCommandLineOption* option : {&p.help, &p.version, &p.backup, &p.pin_off})
        for (const QString& name : option->names())
            if (const auto typed = typed_option(args, name, true))
                return bytes_of(*typed) + " takes no value";
    // Qt reports an unknown name without its dashes. Looking it up in the arguments gives it back
    // as typed, "-prot" or "--prot"; two dashes are assumed if it is not found.
    if (const QStringList unknown = p.parser.unknownOptionNames(); !unknown.empty())
        return "unknown option " +
               bytes_of(typed_option(args, unknown[0], false).value_or("--" + unknown[0]));
    // Qt takes whatever follows an option as its value: only the last argument can lack one.
    return bytes_of(args.back().section(QLatin1Char('='), 0, 0)) + " needs a value";
}

} // namespace

Command_Line parse_command_line(const std::vector<std::string>& args) {
    // "version" is not a command word: only the option --version leads to it, and "corvane
    // version" is refused as unknown.
    static const std::set<std::string> commands{"read",     "write",   "erase",   "verify",
                                                "describe", "backups", "station", "help"};
    QStringList arguments;
    for (const std::string& arg : args)
        arguments.append(text_of(arg));
    Corvane_Parser p;
    // Qt takes the first entry for the program's name and skips it, so one is put in front. Unlike
    // process(), parse() neither prints nor exits; its result is kept until help and version have
    // had their turn.
    const bool parsed = p.parser.parse(QStringList{QStringLiteral("corvane")} + arguments);

    Command_Line line;
    // Answered at once, whatever else the line holds, the first of them that has no value.
    for (const QString& name : p.parser.optionNames()) {
        // The names come without dashes and in the order given, so "--version --help" answers with
        // the version.
        const bool answers = p.help.names().contains(name) || p.version.names().contains(name);
        // "--help=1" is not answered here: it falls through to the refusal below, which says that
        // the option takes no value.
        if (answers && !typed_option(arguments, name, true)) {
            line.command = p.version.names().contains(name) ? "version" : "help";
            return line;
        }
    }
    // option_mistake relies on the parser having refused the line: its last case takes the final
    // argument for an option that lacks a value.
    if (!parsed)
        throw Usage_Error(option_mistake(p, arguments));

    line.backup = p.parser.isSet(p.backup);
    line.pin_off = p.parser.isSet(p.pin_off);
    for (const QString& port : p.parser.values(QStringLiteral("port")))
        line.ports.push_back(bytes_of(port));
    // A station uses the whole list. For the other commands a second port is refused further down,
    // so this last one is also the single one.
    if (!line.ports.empty())
        line.port = line.ports.back();
    // Each value given is checked, not just the one that counts: "--baud 9600 --baud 0" is
    // refused, while of two good values the later wins.
    for (const QString& baud : p.parser.values(QStringLiteral("baud")))
        set_baud(line, bytes_of(baud));
    for (const QString& ms : p.parser.values(QStringLiteral("timeout")))
        set_timeout(line, bytes_of(ms));
    // Of an option given several times the last value is kept and the earlier ones are dropped
    // without a word; nullopt means it was not given.
    const auto last_file = [&](const char* name) -> std::optional<std::string> {
        const QStringList files = p.parser.values(QString::fromLatin1(name));
        if (files.empty())
            return std::nullopt;
        return bytes_of(files.back());
    };
    for (const QString& unit : p.parser.values(QStringLiteral("again")))
        line.again.push_back(bytes_of(unit));
    line.units = last_file("units");
    line.log = last_file("log");
    line.trace = last_file("trace");
    line.labels = last_file("labels");
    line.pin_file = last_file("pin-file");
    // Kept apart from `line` so that check_label_options can tell a size that was given from the
    // default.
    const auto label_size = last_file("label-size");
    if (label_size) {
        // A bad size raises a plain Error, which main does not catch around the parsing. Raised
        // again as Usage_Error, it ends as a usage error like the other mistakes.
        try {
            line.label_size = parse_label_size(*label_size);
        } catch (const Error& e) {
            throw Usage_Error(e.what());
        }
    }

    // What is left once options and their values are taken out, including what stood after "--":
    // first the command, then perhaps a file.
    std::vector<std::string> words;
    for (const QString& word : p.parser.positionalArguments())
        words.push_back(bytes_of(word));
    if (words.empty())
        throw Usage_Error("no command given");
    line.command = words[0];
    if (!commands.contains(line.command))
        throw Usage_Error("unknown command '" + line.command + "'");
    // Two words at most, and the second only for a command that takes a file: "describe a.sim"
    // passes, "backups a.sim" does not.
    if (words.size() > 2 || (words.size() == 2 && !takes_file(line.command)))
        throw Usage_Error("too many arguments for " + line.command);
    // Help as a word leaves before the checks on combined options, so "help --units u.csv" still
    // shows the text.
    if (line.command == "help")
        return line;
    if (words.size() == 2)
        line.file = words[1];
    else if (needs_file(line.command))
        throw Usage_Error(line.command + " needs a configuration file (*.sim)");
    if (line.backup && line.command != "write" && line.command != "erase" &&
        line.command != "station")
        throw Usage_Error("--backup goes with write, erase and station only");
    // The order matters: this call makes sure that a station has its units file, which the label
    // check then dereferences.
    check_station_options(line);
    check_label_options(line, label_size);
    // Opening the trace for writing could destroy the configuration it names. A station with
    // --trace has been refused already, and erase has no file to compare.
    if (line.trace && line.file && same_file(*line.trace, *line.file))
        throw Usage_Error("--trace " + *line.trace + " is the configuration file itself");
    return line;
}

// Fixed text in raw string pieces, joined with the backup folder, the port examples, the stopping
// signals and their exit codes, which come from functions. Nothing ties it to the parser, so a
// changed option or command has to be changed here too.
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
          [--labels LABELS.pdf [--label-size WxH]]
          [--again UNIT]... [--pin-file PIN.txt [--pin-off]]
                     program a batch of units: each line of UNITS.csv (a column unit, the
                     unit's name, and any of the columns 81 to 96, its own entries) is
                     FILE.sim with the line's entries, written to the next SIM put in the
                     modem and read back; one line per SIM in LOG.csv (default: beside
                     UNITS.csv, named UNITS-log.csv), which a restart carries on from.
                     A column iccid binds a unit to the one SIM with that ICCID; the
                     other SIMs take the units whose iccid is empty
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
                     the bytes set aside unread and each time-out (not the .sim file);
                     read, write, erase and verify only, not station
  --backup           write, erase, station: read the SIM and keep it as a backup
                     first; when that read fails, nothing is written or erased
  --units FILE       station: the units file (CSV, comma or semicolon)
  --log FILE         station: the log (CSV); several --port run one modem each
  --labels FILE      station: a PDF with a label for each unit the log has done (its
                     name, ICCID, own number, date and a QR code of them), rewritten
                     whole after each unit; a label that cannot be written is told and
                     the batch goes on
  --label-size WxH   station: the size of a label in millimetres, one a page
                     (default 62x29)
  --again UNIT       station: program UNIT onto its next SIM although the log has it
                     done (the SIM it was on may take it again); may be given again
  --pin-file FILE    station: the batch PIN, the first line of FILE, given once to each
                     SIM that asks for its PIN (never to one that asks for its PUK or
                     has fewer than 3 tries left); a SIM that refuses it is logged
                     refused and never tried again; without it such SIMs are refused
  --pin-off          station: turn the PIN lock off on each SIM the batch PIN unlocked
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_arguments.h"

#include "app/program_console.h"
#include "ui/window_loop.h"

#include <QCommandLineParser>

#include <algorithm>
#include <string>

namespace corvane {

namespace {

std::string help_text() {
    return std::string(R"(usage: Corvane_Programmer [FILE.sim]
       Corvane_Programmer --help | --version

The window program of the Corvane GSM alarm unit: it reads and writes the unit's settings, the
SIM phonebook entries 81 to 96, through a phone or GSM modem on a serial port, and keeps them in
*.sim files. A FILE.sim given is loaded into the window at start-up, as File > Load does. It
takes no other arguments but these two (and Qt's own, such as -platform offscreen):

  --help, -h    show this text
  --version     show the program's version

Its settings are in Corvane_Programmer.ini beside the program for a copy run from a folder of its
own, otherwise (an installed program) in )") +
           installed_settings_folder_in_words() + R"(.

corvane does the same work from the command line. More in: )" +
           more_help_in_words() + "\n";
}

// The help and the version are answered by our own texts, and a mistake as the program has always
// told it (Qt's parser words them its own way and ends the program itself), so the parser is only
// asked what the arguments are. "-platform" and Qt's other arguments are words with one dash.
struct Window_Parser {
    Window_Parser() {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(QStringLiteral("FILE.sim"), QString());
    }

    QCommandLineParser parser;
    const QCommandLineOption help{{QStringLiteral("help"), QStringLiteral("h")}};
    const QCommandLineOption version{QStringLiteral("version")};
};

// The first argument before "--" that names one of `unknown`, as it was typed.
QString typed_option(const QStringList& args, const QStringList& unknown) {
    for (const QString& arg : args) {
        if (arg == QLatin1String("--"))
            break;
        QString name = arg.section(QLatin1Char('='), 0, 0);
        while (name.startsWith(QLatin1Char('-')))
            name.remove(0, 1);
        if (arg.startsWith(QLatin1Char('-')) && unknown.contains(name))
            return arg;
    }
    return unknown.value(0);
}

int refuse(std::ostream& err, const std::string& reason) {
    err << "Corvane_Programmer: " << reason
        << "\nTry 'Corvane_Programmer --help' for more information.\n";
    return 2;
}

} // namespace

std::optional<int> answer_help_or_version(const QStringList& args, std::ostream& out) {
    Window_Parser p;
    // Qt's own arguments are unknown here; whatever else is on the line, help is answered.
    p.parser.parse(QStringList{QString()} + args);
    if (p.parser.isSet(p.help)) {
        out << help_text();
        return 0;
    }
    if (p.parser.isSet(p.version)) {
        out << "Corvane_Programmer " CORVANE_VERSION "\n";
        return 0;
    }
    return std::nullopt;
}

std::variant<QString, int> file_argument(const QStringList& args, std::ostream& err) {
    Window_Parser p;
    if (!p.parser.parse(QStringList{QString()} + args))
        return refuse(err, "unknown option " +
                               typed_option(args, p.parser.unknownOptionNames()).toStdString());
    const QStringList files = p.parser.positionalArguments();
    if (files.size() > 1)
        return refuse(err, "unexpected argument '" + files[1].toStdString() + "'");
    return files.value(0);
}

} // namespace corvane

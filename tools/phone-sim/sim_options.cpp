// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/phone-sim/sim_options.h"

#include <QCommandLineParser>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>

namespace corvane {

// Turns the words of a command line into a Sim_Options, or throws a Usage_Error that quotes the
// trouble. parse_sim_options registers each row of one table with Qt's parser, then calls the
// row's function for every option met, which checks the value and stores it. Rules between two
// options wait for check_together, since options may come in any order. The usage text is kept
// apart from the table, so a new option has to be added to both.
const char* const sim_usage =
    R"(Usage: phone-sim [options]
Puts a simulated GSM phone with a SIM phonebook on a pseudo-terminal, prints the device's path
and serves until SIGINT or SIGTERM. Point the programming tool's port at the path (or the link).

  --link PATH          keep a symbolic link to the device at PATH
  --phonebook FILE     load the phonebook from FILE (when it exists), save it back on stop
  --no-echo            start with echo off (as after ATE0)
  --echo-late N        ATE0 and ATE1 take effect only once N more command lines have come
  --echo-fixed         ATE0 and ATE1 are answered OK and change nothing: the echo stays as
                       it started
  --empty ok|error|not-found
                       answer to reading an empty location: OK alone, ERROR, +CME ERROR: 22
  --fault-at N         location whose read and write commands misbehave
  --fault error|cme100|silence
                       how they misbehave: ERROR, +CME ERROR: 100, or no answer (default error)
  --select-error       refuse AT+CPBS= as a phone without a SIM does (ERROR, or +CME ERROR: 10)
  --pieces BYTES       send answers in pieces of BYTES bytes
  --piece-pause MS     pause between pieces (default 20)
  --unsolicited ring|message
                       put RING or +CMTI into every answer
  --delay MS           wait MS milliseconds before answering
  --baud N             take the time N baud needs for every byte (0: no wire time)
  --help               show this text

Modems met in the field:
  --late-at N          answer the read or write command of location N late, as a slow SIM
                       does; the commands that follow are answered in order, behind it
  --late-once N        answer only the first read or write command of location N late; the
                       commands that follow it wait their turn, and later commands for N are
                       answered at once
  --late-select        answer AT+CPBS= late as well
  --late-by MS         how late (default 3000)
  --echo-after-reopen off|on
                       once the device is closed and opened again, echo is off (or on), after
                       ATZ too, as if another phone had been put behind the same path
  --pin-tries N        the PIN tries the card has left (default 3); a wrong PIN costs one,
                       and with none left the card asks for its PUK (12345678), which sets a
                       new PIN (AT+CPIN="PUK","NEWPIN"); AT+CPINR tells the tries left
  --pin PIN            a SIM locked by PIN (4 to 8 digits): phonebook commands are refused
                       (SIM PIN required) until AT+CPIN="PIN"; AT+CPIN? says SIM PIN or READY
  --cpbr-after-ok MS   send the +CPBR lines of a read MS milliseconds after its OK
  --empty-write-deletes
                       a write of an empty number deletes the location
  --size N             a SIM with N phonebook locations (default 250): commands past them are
                       refused (invalid index)
  --refuse-at          refuse a bare "AT" (with --no-echo: a modem that neither echoes nor
                       answers the attention check)
  --ccid plus|iccid|bare|refused
                       how AT+CCID gives the SIM's ICCID: "+CCID: n" (default), "+ICCID: n",
                       the digits alone, or not at all (the command is unknown)
  --no-crsm            AT+CRSM (restricted SIM access) is unknown as well, so the phone gives
                       no ICCID at all
  --cmee 0|1|2         start with extended errors (as after AT+CMEE=1 or 2): every refusal
                       is a +CME ERROR line

A tray of SIM cards, one in the slot at a time:
  --sims A,B,...       the cards, each a phonebook file of its own (loaded when it exists,
                       saved back on stop); the first is in the slot at the start
  --iccids N,N,...     their ICCIDs (19 or 20 digits), in the same order; made up where not given
  --pin-card N         only card N (from 1) asks for the PIN of --pin (default 1234)
  --numbers A,B,...    the cards' own numbers (AT+CNUM), in the same order; without --sims,
                       the first is the phone's card's; none where not given
While it serves, a signal changes the card in the slot:
  SIGUSR1              take the SIM out: the slot is empty (AT+CPIN? answers SIM not inserted)
  SIGUSR2              take the SIM out and put the tray's next card in
)";

namespace {

// Splits at every comma and keeps empty items: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty item, so the result is never an empty list.
std::vector<std::string> comma_list(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // The condition both finds the next comma and stores its place; start then moves just past it.
    for (std::size_t end; (end = text.find(',', start)) != std::string::npos; start = end + 1)
        items.push_back(text.substr(start, end - start));
    // What follows the last comma, or the whole text when there is none.
    items.push_back(text.substr(start));
    return items;
}

// Reads a decimal number whose bounds are both allowed. from_chars skips no blanks and takes no
// leading '+', so " 5" and "+5" are refused.
int number(const std::string& option, const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Each test catches something else: the error code an empty text or a number too large for
    // int, the end pointer a tail such as the "x" of "12x", the last two the range.
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        throw Usage_Error(option + " needs a whole number from " + std::to_string(low) + " to " +
                          std::to_string(high) + ", not '" + text + "'");
    return value;
}

// The lowest value is 0, and the range check happens on the plain number before it becomes a
// duration.
std::chrono::milliseconds milliseconds(const std::string& option, const std::string& text,
                                       int high) {
    return std::chrono::milliseconds(number(option, text, 0, high));
}

// The place of `word` among `words`.
int choice(const std::string& option, const std::string& word,
           std::initializer_list<const char*> words) {
    // Callers cast this position to an enum, so their words must stand in the order of the
    // enumerators. The match is exact, case included.
    int index = 0;
    for (const char* w : words) {
        if (word == w)
            return index;
        ++index;
    }
    // Reached when no word matched, so an empty value ends here too.
    throw Usage_Error("unknown value '" + word + "' for " + option);
}

// Checks a text that stays a text, because leading zeros count: the PIN "0012" must not become 12.
// `what` completes the sentence of the error, and the text comes back unchanged.
std::string digits(const std::string& option, const std::string& text, std::size_t fewest,
                   std::size_t most, const char* what) {
    // The length is counted in bytes, and only the ten ASCII digits pass; an empty text fails as
    // long as `fewest` is above 0.
    if (text.size() < fewest || text.size() > most ||
        text.find_first_not_of("0123456789") != std::string::npos)
        throw Usage_Error(option + " needs " + what + ", not '" + text + "'");
    return text;
}

// A number as a SIM stores it: digits, a '+' before them for an international one.
std::string own_number(const std::string& option, const std::string& text) {
    // Only one '+' is dropped, so "++4912" leaves "+4912", which the digit check refuses.
    const std::string digits_part = text.starts_with('+') ? text.substr(1) : text;
    // Called for its exception alone. The '+' is outside the 3 to 20 digits counted, and the
    // result returned below still has it.
    digits(option, digits_part, 3, 20, "numbers of 3 to 20 digits, a '+' before them allowed");
    return text;
}

// One option: what it does to the options, given its name as typed ("--size") and its value
// (empty for a switch).
struct Sim_Option {
    // Without the dashes, as Qt's parser registers and reports it.
    const char* name;
    // Decides whether the parser takes a value for the option; for a switch, `take` gets an empty
    // one.
    bool valued;
    // A plain function pointer, so the lambdas of the table can capture nothing and work only on
    // their arguments.
    void (*take)(Sim_Options& options, const std::string& option, const std::string& value);
};

using S = Sim_Options;
using T = const std::string&;

// The row of "help" must stay first: parse_sim_options gives the short name "h" to row 0, and
// sim_option falls back to that row. The order of the others is free.
const Sim_Option sim_option_table[] = {
    {"help", false, [](S& o, T, T) { o.help = true; }},
    {"link", true, [](S& o, T, T v) { o.link_path = v; }},
    {"phonebook", true, [](S& o, T, T v) { o.phonebook_path = v; }},
    {"no-echo", false, [](S& o, T, T) { o.phone.echo = false; }},
    {"echo-late", true,
     [](S& o, T n, T v) {
         // Both echo options write this field, so the later one on the line decides. After
         // "--echo-late 3 --echo-fixed" it is `ignored`, though the count of 3 remains stored.
         o.phone.echo_command = Echo_Command::late;
         o.phone.echo_command_lines = number(n, v, 1, 100);
     }},
    {"echo-fixed", false, [](S& o, T, T) { o.phone.echo_command = Echo_Command::ignored; }},
    {"empty", true,
     [](S& o, T n, T v) {
         // The positions are the enum's values as they are: "ok" is 0, "error" 1, "not-found" 2.
         o.phone.empty_location =
             static_cast<Empty_Location_Answer>(choice(n, v, {"ok", "error", "not-found"}));
     }},
    {"fault-at", true, [](S& o, T n, T v) { o.phone.fault_location = number(n, v, 1, 250); }},
    {"fault", true,
     [](S& o, T n, T v) {
         // One is added because no word here stands for the enum's value 0: "error" becomes 1,
         // "cme100" 2 and "silence" 3.
         o.phone.fault =
             static_cast<Location_Fault>(choice(n, v, {"error", "cme100", "silence"}) + 1);
     }},
    {"select-error", false, [](S& o, T, T) { o.phone.select_error = true; }},
    {"pieces", true,
     [](S& o, T n, T v) { o.phone.piece_size = static_cast<std::size_t>(number(n, v, 1, 4096)); }},
    {"piece-pause", true, [](S& o, T n, T v) { o.phone.piece_pause = milliseconds(n, v, 60'000); }},
    {"unsolicited", true,
     [](S& o, T n, T v) {
         // Shifted by one as for --fault: "ring" becomes 1 and "message" 2.
         o.phone.unsolicited = static_cast<Unsolicited_Line>(choice(n, v, {"ring", "message"}) + 1);
     }},
    {"delay", true, [](S& o, T n, T v) { o.phone.answer_delay = milliseconds(n, v, 600'000); }},
    {"baud", true, [](S& o, T n, T v) { o.phone.wire_baud = number(n, v, 0, 4'000'000); }},
    {"late-at", true, [](S& o, T n, T v) { o.phone.late_location = number(n, v, 1, 250); }},
    {"late-once", true, [](S& o, T n, T v) { o.phone.late_once_location = number(n, v, 1, 250); }},
    {"echo-after-reopen", true,
     [](S& o, T n, T v) {
         // "off" is place 0 and "on" place 1; any other word throws before the field is touched.
         o.phone.echo_after_reopen = choice(n, v, {"off", "on"}) == 1;
     }},
    {"pin", true, [](S& o, T n, T v) { o.phone.pin = digits(n, v, 4, 8, "4 to 8 digits"); }},
    {"cpbr-after-ok", true,
     [](S& o, T n, T v) { o.phone.entries_after_ok = milliseconds(n, v, 600'000); }},
    {"empty-write-deletes", false, [](S& o, T, T) { o.phone.empty_number_deletes = true; }},
    {"size", true, [](S& o, T n, T v) { o.phone.locations = number(n, v, 1, 250); }},
    {"refuse-at", false, [](S& o, T, T) { o.phone.refuse_bare_at = true; }},
    {"ccid", true,
     [](S& o, T n, T v) {
         // No shift here: "plus" is 0 and "refused" 3, so the words must keep the enum's order.
         o.phone.iccid_answer =
             static_cast<Iccid_Answer>(choice(n, v, {"plus", "iccid", "bare", "refused"}));
     }},
    {"no-crsm", false, [](S& o, T, T) { o.phone.sim_file_access = false; }},
    {"sims", true, [](S& o, T, T v) { o.sim_paths = comma_list(v); }},
    {"iccids", true,
     [](S& o, T n, T v) {
         // A repeated --iccids replaces the earlier list instead of adding to it.
         o.iccids.clear();
         // The order is kept, since ICCIDs are matched to cards by index. An empty item fails the
         // length check, so a card in the middle cannot be skipped.
         for (const std::string& iccid : comma_list(v))
             o.iccids.push_back(digits(n, iccid, 19, 20, "numbers of 19 or 20 digits"));
     }},
    {"pin-card", true, [](S& o, T n, T v) { o.pin_card = number(n, v, 1, 1000); }},
    {"pin-tries", true, [](S& o, T n, T v) { o.phone.pin_tries = number(n, v, 0, 10); }},
    {"numbers", true,
     [](S& o, T n, T v) {
         // Replaced as a whole when repeated, like the ICCIDs; an empty item is refused here as
         // well, for having fewer than 3 digits.
         o.numbers.clear();
         for (const std::string& own : comma_list(v))
             o.numbers.push_back(own_number(n, own));
     }},
    {"cmee", true, [](S& o, T n, T v) { o.phone.error_mode = number(n, v, 0, 2); }},
    {"late-select", false, [](S& o, T, T) { o.phone.late_select = true; }},
    {"late-by", true, [](S& o, T n, T v) { o.phone.late_delay = milliseconds(n, v, 600'000); }},
};

// Finds the row for a name the parser knows. Unknown names must be sorted out before the call, or
// they would be taken for "help". The reference stays good, as the table is static.
const Sim_Option& sim_option(const QString& name) {
    for (const Sim_Option& option : sim_option_table)
        if (name == QLatin1String(option.name))
            return option;
    return sim_option_table[0]; // "h", the one other name
}

// Arguments are bytes: they go through the parser one byte a character, so that a path that is
// not UTF-8 comes out as it went in.
std::string bytes_of(const QString& text) {
    // Undoes the fromLatin1 of parse_sim_options: each character is below 256 and becomes the one
    // byte it came from.
    return text.toLatin1().toStdString();
}

// What was wrong with the line when Qt's parser refused it, in phone-sim's words: its own name
// only an unknown option, and none at all a value that is missing or one given to a switch.
std::string line_mistake(const QCommandLineParser& parser, const QStringList& arguments) {
    // Goes through the line from the left and reports the first mistake it finds. The parser must
    // have run already, since its list of unknown names is used below.
    for (const QString& argument : arguments) {
        // Behind a bare "--" nothing is an option any more.
        if (argument == QLatin1String("--"))
            break;
        // The part before the first '=': "--size=5" gives "--size", and an argument without '='
        // stays whole.
        const QString typed = argument.section(QLatin1Char('='), 0, 0);
        QString name = typed;
        // The parser lists unknown names without dashes, so they have to go before the comparison.
        while (name.startsWith(QLatin1Char('-')))
            name.remove(0, 1);
        // A word with no dash is a value or a stray word, neither of which makes the parser fail.
        if (!typed.startsWith(QLatin1Char('-')))
            continue;
        if (parser.unknownOptionNames().contains(name))
            return "unknown option '" + bytes_of(typed) + "'";
        // A shorter `typed` means there was an '='. In "--help=1" it has 6 characters of 8, and
        // help is a switch.
        if (typed.size() < argument.size() && !sim_option(name).valued)
            return bytes_of(typed) + " takes no value";
    }
    // Qt takes whatever follows an option as its value: only the last argument can lack one.
    return bytes_of(arguments.back().section(QLatin1Char('='), 0, 0)) + " needs a value";
}

// Checks between options, once all are taken.
void check_together(Sim_Options& options, const QCommandLineParser& parser) {
    // Besides checking, this fills in defaults that depend on other options, so it changes
    // `options` through this reference.
    Phone_Options& phone = options.phone;
    const bool fault_kind_given = parser.isSet(QStringLiteral("fault"));
    // A location without a kind gets the default of the usage text: "--fault-at 7" alone means
    // ERROR.
    if (phone.fault_location != 0 && !fault_kind_given)
        phone.fault = Location_Fault::error;
    if (fault_kind_given && phone.fault_location == 0)
        throw Usage_Error("--fault needs --fault-at");
    // A delay with nothing to delay is refused; 0 means that no location was given, as the options
    // accept 1 and up.
    if (parser.isSet(QStringLiteral("late-by")) && phone.late_location == 0 &&
        phone.late_once_location == 0 && !phone.late_select)
        throw Usage_Error("--late-by needs --late-at, --late-once or --late-select");
    // Fewer ICCIDs than cards are fine, as load_tray_cards makes up the rest. Without --sims even
    // one is too many.
    if (options.sim_paths.size() < options.iccids.size())
        throw Usage_Error("--iccids gives more ICCIDs than --sims gives cards");
    // Without a tray there is still the phone's one card, hence at least 1: one number passes, two
    // are refused.
    if (options.numbers.size() > std::max<std::size_t>(options.sim_paths.size(), 1))
        throw Usage_Error("--numbers gives more numbers than there are cards");
    // With a tray, load_tray_cards gives out the numbers instead.
    if (!options.numbers.empty() && options.sim_paths.empty())
        phone.own_number = options.numbers.front();
    // A pin_card of 0 means the option was not given and always passes; without --sims any other
    // value is refused.
    if (options.pin_card > static_cast<int>(options.sim_paths.size()))
        throw Usage_Error("--pin-card needs a card of --sims");
    // Must be settled before load_tray_cards copies the PIN into the cards.
    if (options.pin_card != 0 && phone.pin.empty())
        phone.pin = "1234";
    if (!options.sim_paths.empty() && !options.phonebook_path.empty())
        throw Usage_Error("--sims and --phonebook exclude each other");
}

} // namespace

// Qt's parser splits the line ("--name value" and "--name=value", "--"), and the options are taken
// in the order given, the last of one name winning. It cannot serve for the rest: the help is the
// text above, in sections, with the signals; each value is checked here; and a mistake is told
// in phone-sim's words, since Qt's sentences name no argument but an unknown one.
Sim_Options parse_sim_options(const std::vector<std::string>& arguments) {
    QCommandLineParser parser;
    // Makes "-link" mean the same as "--link"; by default Qt would read it as the four short
    // options l, i, n and k.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const Sim_Option& option : sim_option_table) {
        QStringList names{QString::fromLatin1(option.name)};
        // The address tells whether this is the first row, the one sim_option returns for "h".
        if (&option == &sim_option_table[0])
            names.append(QStringLiteral("h"));
        // An empty value name is what tells Qt that the option is a switch. The description is
        // empty because sim_usage holds the help.
        parser.addOption(QCommandLineOption(names, QString(),
                                            option.valued ? QStringLiteral("VALUE") : QString()));
    }
    QStringList line;
    for (const std::string& argument : arguments)
        line.append(QString::fromLatin1(argument.data(), static_cast<qsizetype>(argument.size())));
    // The parser expects the program's name as first item. parse() only reports failure, whereas
    // process() would print its own message and end the program.
    if (!parser.parse(QStringList{QStringLiteral("phone-sim")} + line))
        throw Usage_Error(line_mistake(parser, line));
    // Stray words are refused, those behind a bare "--" included.
    if (const QStringList words = parser.positionalArguments(); !words.empty())
        throw Usage_Error("unknown option '" + bytes_of(words[0]) + "'");

    Sim_Options options;
    // Set before any option is taken, so that --piece-pause can replace it; the usage text
    // promises the same 20.
    options.phone.piece_pause = std::chrono::milliseconds(20);
    std::map<QString, qsizetype> taken; // of each name, how many values so far
    // optionNames() holds a name once for each time it was given, in the order of the line.
    for (const QString& name : parser.optionNames()) {
        const Sim_Option& option = sim_option(name);
        const QStringList values = parser.values(name);
        // The nth mention of a name takes its nth value. With "--size 5 --size 9" the first round
        // stores 5, the second 9, and 9 remains.
        const std::string value = option.valued ? bytes_of(values.value(taken[name]++)) : "";
        // The name comes from the table, so an error says "--size" even when "-size" was typed.
        option.take(options, "--" + std::string(option.name), value);
    }
    // Runs for a line with --help too, so a conflict there throws as well.
    check_together(options, parser);
    return options;
}

} // namespace corvane

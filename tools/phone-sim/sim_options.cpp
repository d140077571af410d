// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/phone-sim/sim_options.h"

#include <charconv>
#include <chrono>

namespace corvane {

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
While it serves, a signal changes the card in the slot:
  SIGUSR1              take the SIM out: the slot is empty (AT+CPIN? answers SIM not inserted)
  SIGUSR2              take the SIM out and put the tray's next card in
)";

namespace {

std::vector<std::string> comma_list(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(',', start)) != std::string::npos; start = end + 1)
        items.push_back(text.substr(start, end - start));
    items.push_back(text.substr(start));
    return items;
}

int number(const std::string& option, const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        throw Usage_Error(option + " needs a whole number from " + std::to_string(low) + " to " +
                          std::to_string(high) + ", not '" + text + "'");
    return value;
}

} // namespace

Sim_Options parse_sim_options(const std::vector<std::string>& arguments) {
    Sim_Options options;
    Phone_Options& phone = options.phone;
    phone.piece_pause = std::chrono::milliseconds(20);
    bool fault_kind_given = false;
    bool late_delay_given = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw Usage_Error(option + " needs a value");
            return arguments[++i];
        };
        auto choice = [&](std::initializer_list<const char*> words) {
            const std::string& word = value();
            int index = 0;
            for (const char* w : words) {
                if (word == w)
                    return index;
                ++index;
            }
            throw Usage_Error("unknown value '" + word + "' for " + option);
        };
        if (option == "--help" || option == "-h")
            options.help = true;
        else if (option == "--link")
            options.link_path = value();
        else if (option == "--phonebook")
            options.phonebook_path = value();
        else if (option == "--no-echo")
            phone.echo = false;
        else if (option == "--echo-late") {
            phone.echo_command = Echo_Command::late;
            phone.echo_command_lines = number(option, value(), 1, 100);
        } else if (option == "--echo-fixed")
            phone.echo_command = Echo_Command::ignored;
        else if (option == "--empty")
            phone.empty_location =
                static_cast<Empty_Location_Answer>(choice({"ok", "error", "not-found"}));
        else if (option == "--fault-at")
            phone.fault_location = number(option, value(), 1, 250);
        else if (option == "--fault") {
            phone.fault = static_cast<Location_Fault>(choice({"error", "cme100", "silence"}) + 1);
            fault_kind_given = true;
        } else if (option == "--select-error")
            phone.select_error = true;
        else if (option == "--pieces")
            phone.piece_size = static_cast<std::size_t>(number(option, value(), 1, 4096));
        else if (option == "--piece-pause")
            phone.piece_pause = std::chrono::milliseconds(number(option, value(), 0, 60'000));
        else if (option == "--unsolicited")
            phone.unsolicited = static_cast<Unsolicited_Line>(choice({"ring", "message"}) + 1);
        else if (option == "--delay")
            phone.answer_delay = std::chrono::milliseconds(number(option, value(), 0, 600'000));
        else if (option == "--baud")
            phone.wire_baud = number(option, value(), 0, 4'000'000);
        else if (option == "--late-at")
            phone.late_location = number(option, value(), 1, 250);
        else if (option == "--late-once")
            phone.late_once_location = number(option, value(), 1, 250);
        else if (option == "--echo-after-reopen")
            phone.echo_after_reopen = choice({"off", "on"}) == 1;
        else if (option == "--pin") {
            phone.pin = value();
            if (phone.pin.size() < 4 || phone.pin.size() > 8 ||
                phone.pin.find_first_not_of("0123456789") != std::string::npos)
                throw Usage_Error("--pin needs 4 to 8 digits, not '" + phone.pin + "'");
        } else if (option == "--cpbr-after-ok")
            phone.entries_after_ok = std::chrono::milliseconds(number(option, value(), 0, 600'000));
        else if (option == "--empty-write-deletes")
            phone.empty_number_deletes = true;
        else if (option == "--size")
            phone.locations = number(option, value(), 1, 250);
        else if (option == "--refuse-at")
            phone.refuse_bare_at = true;
        else if (option == "--ccid")
            phone.iccid_answer =
                static_cast<Iccid_Answer>(choice({"plus", "iccid", "bare", "refused"}));
        else if (option == "--no-crsm")
            phone.sim_file_access = false;
        else if (option == "--sims")
            options.sim_paths = comma_list(value());
        else if (option == "--iccids") {
            options.iccids = comma_list(value());
            for (const std::string& iccid : options.iccids)
                if (iccid.size() < 19 || iccid.size() > 20 ||
                    iccid.find_first_not_of("0123456789") != std::string::npos)
                    throw Usage_Error("--iccids needs numbers of 19 or 20 digits, not '" + iccid +
                                      "'");
        } else if (option == "--pin-card")
            options.pin_card = number(option, value(), 1, 1000);
        else if (option == "--cmee")
            phone.error_mode = number(option, value(), 0, 2);
        else if (option == "--late-select")
            phone.late_select = true;
        else if (option == "--late-by") {
            phone.late_delay = std::chrono::milliseconds(number(option, value(), 0, 600'000));
            late_delay_given = true;
        } else
            throw Usage_Error("unknown option '" + option + "'");
    }
    if (phone.fault_location != 0 && !fault_kind_given)
        phone.fault = Location_Fault::error;
    if (fault_kind_given && phone.fault_location == 0)
        throw Usage_Error("--fault needs --fault-at");
    if (late_delay_given && phone.late_location == 0 && phone.late_once_location == 0 &&
        !phone.late_select)
        throw Usage_Error("--late-by needs --late-at, --late-once or --late-select");
    if (options.sim_paths.size() < options.iccids.size())
        throw Usage_Error("--iccids gives more ICCIDs than --sims gives cards");
    if (options.pin_card > static_cast<int>(options.sim_paths.size()))
        throw Usage_Error("--pin-card needs a card of --sims");
    if (options.pin_card != 0 && phone.pin.empty())
        phone.pin = "1234";
    if (!options.sim_paths.empty() && !options.phonebook_path.empty())
        throw Usage_Error("--sims and --phonebook exclude each other");
    return options;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "phone/phonebook.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace corvane {

// How the simulated phone answers an empty phonebook location.
enum class Empty_Location_Answer {
    ok_alone,     // "OK" with no phonebook line
    error,        // "ERROR" (with extended errors on, as not found)
    cme_not_found // "+CME ERROR: 22" whatever AT+CMEE says
};

// What the simulated phone does with the read or write command of one chosen location.
enum class Location_Fault {
    none,
    error,   // "ERROR" (with extended errors on, as unknown)
    cme_100, // "+CME ERROR: 100" whatever AT+CMEE says
    silence  // no answer at all
};

// An unsolicited result line that the phone slips into its answers, before the final result.
enum class Unsolicited_Line { none, ring, new_message };

// How the phone answers AT+CCID, the question for the SIM card's ICCID.
enum class Iccid_Answer {
    ccid,    // "+CCID: n"
    iccid,   // "+ICCID: n"
    bare,    // the digits alone
    refused, // the command is unknown (ERROR, or +CME ERROR: 100)
};

// How the phone takes ATE0 and ATE1.
enum class Echo_Command {
    honoured, // at once: the next command line is echoed (or not)
    late,     // only once echo_command_lines more command lines have come
    ignored,  // never: answered OK, and the echo stays as it is
};

// Each behaviour seen in real phones, switched on its own. The defaults give a well-behaved phone
// that answers at once.
struct Phone_Options {
    bool echo = true; // the state after power-on and after ATZ; ATE0 / ATE1 change it
    // Another phone, set the other way, put behind the same line: the first time the far end
    // opens the line again after closing it, echo becomes this, now and after ATZ. Nothing else
    // changes.
    std::optional<bool> echo_after_reopen; // nullopt: the echo stays as it is
    Echo_Command echo_command = Echo_Command::honoured;
    int echo_command_lines = 2;
    Empty_Location_Answer empty_location = Empty_Location_Answer::ok_alone;
    int fault_location = 0; // 0: no location misbehaves
    Location_Fault fault = Location_Fault::none;
    bool select_error = false; // every AT+CPBS=... refused, as with no SIM inserted
    int error_mode = 0; // AT+CMEE after power-on and ATZ: 0 bare ERROR, 1 +CME ERROR: n, 2 verbose
    std::size_t piece_size = 0; // answer bytes per piece; 0 sends an answer in one piece
    std::chrono::milliseconds piece_pause{0};
    Unsolicited_Line unsolicited = Unsolicited_Line::none;
    std::chrono::milliseconds answer_delay{0}; // from the command's CR to the answer's first byte
    int wire_baud = 0; // 0: bytes take no time on the wire; otherwise 10 bit times per byte
    // A SIM that takes seconds over one location: the answer to the read or write command of
    // late_location (and, with late_select, to AT+CPBS=...) comes late_delay after its CR. The
    // phone reads on meanwhile, but answers the commands that follow in order, behind it.
    int late_location = 0; // 0: no location answers late
    bool late_select = false;
    std::chrono::milliseconds late_delay{3000};
    // A SIM that is slow over one location once: only the first read or write command of
    // late_once_location after power-on is answered late_delay late, the commands behind it
    // waiting their turn as above; the commands for it after that are answered as any other.
    int late_once_location = 0; // 0: none
    // A SIM locked by this PIN: its phonebook is refused (SIM PIN required) until AT+CPIN="pin".
    std::string pin; // empty: the SIM has no PIN
    // The card's PIN lock (AT+CLCK="SC" switches it) and the PIN tries it has left: a wrong PIN
    // costs one, and with none left the card asks for its PUK, which sets a new PIN.
    bool pin_lock = true;
    int pin_tries = 3;
    std::string puk = "12345678";
    // The SIM's own number (AT+CNUM); empty: the card stores none.
    std::string own_number;
    // The SIM card in the slot (see sim_tray.h for a tray of them): whether there is one, and its
    // ICCID, which AT+CCID and a read of its EF_ICCID by AT+CRSM give. Without a card every
    // command that needs one is refused (SIM not inserted).
    bool sim_inserted = true;
    std::string iccid = "89990000000000000011";
    Iccid_Answer iccid_answer = Iccid_Answer::ccid;
    bool sim_file_access = true; // AT+CRSM reads EF_ICCID; false: the command is unknown
    // The +CPBR lines of a phonebook read sent this long after the OK instead of before it.
    std::optional<std::chrono::milliseconds> entries_after_ok; // nullopt: before the OK
    // A write of an empty number (and no name) to a location deletes it, instead of storing an
    // entry that reads back empty.
    bool empty_number_deletes = false;
    // A SIM with a smaller phonebook: locations past it are refused (invalid index).
    int locations = Phonebook::last_location;
    bool refuse_bare_at = false; // "AT" alone is refused; every command after it is served
    // Raw bytes sent in place of the normal answer to a command line (the line as received,
    // without its CR), for answers no well-behaved phone would give.
    std::map<std::string, std::string> scripted_answers;
};

} // namespace corvane

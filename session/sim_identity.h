// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/at_exchange.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The questions a session asks the phone about the SIM in it, and what their answers say.

// "AT+CCID\r\n": the SIM's ICCID.
std::string iccid_command();
// "AT+CRSM=176,12258,0,0,10\r\n": the SIM's EF_ICCID, read through restricted SIM access, for a
// modem that does not know AT+CCID.
std::string ef_iccid_command();
// "AT+CPIN?\r\n": whether a SIM is in, and whether it asks for its PIN.
std::string sim_state_command();

// The ICCID in the answer to AT+CCID, which modems give as "+CCID: n", "+ICCID: n" or the
// digits alone (quoted or not, a padding F at the end left out); nothing when no line holds one.
std::optional<std::string> iccid_of_ccid_answer(const std::vector<std::string>& lines);
// The ICCID in the answer to the EF_ICCID read: "+CRSM: 144,0,"hex"", the digits swapped in
// pairs; nothing when the card did not give the file.
std::optional<std::string> iccid_of_ef_iccid_answer(const std::vector<std::string>& lines);

// "AT+CNUM\r\n": the SIM's own number.
std::string own_number_command();
// The first number of the answer to AT+CNUM ("+CNUM: "name","+3461...",145"); empty when the SIM
// stores none.
std::string own_number_of(const std::vector<std::string>& lines);

// "AT+CPINR=\"SIM PIN\"\r\n": how many tries of its PIN the SIM has left.
std::string pin_tries_command();
// The tries left in the answer to AT+CPINR ("+CPINR: SIM PIN,2,3"); nothing when it says none.
std::optional<int> pin_tries_of(const std::vector<std::string>& lines);
// AT+CPIN="pin" and AT+CLCK="SC",0,"pin" (the PIN lock turned off). `pin` holds digits only.
std::string pin_entry_command(const std::string& pin);
std::string pin_lock_off_command(const std::string& pin);
// Whether `pin` can be a SIM's PIN: 4 to 8 digits.
bool is_pin(std::string_view pin);

enum class Sim_State {
    ready,     // a SIM is in and asks for no PIN
    locked,    // a SIM is in and asks for its PIN (or PUK, or another code)
    absent,    // the slot is empty: "SIM not inserted"
    not_known, // no answer, or one that says neither
};
Sim_State sim_state_of(const Verdict& verdict, const std::vector<std::string>& lines);
// What a locked SIM asks for, as AT+CPIN? says it ("SIM PIN", "SIM PUK", ...).
std::string sim_code_of(const std::vector<std::string>& lines);

} // namespace corvane

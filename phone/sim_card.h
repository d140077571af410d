// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "phone/phonebook.h"

#include <cstddef>
#include <string>

namespace corvane {

// One SIM card of the simulated phone's tray: its phonebook, its ICCID (19 or 20 digits), the
// PIN it asks for (empty: none) with the tries it has left and its lock, and its own number.
struct Sim_Card {
    Phonebook phonebook;
    std::string iccid;
    std::string pin;
    std::string own_number;
    int pin_tries = 3;
    bool pin_lock = true;
};

// An ICCID for the card at `index` (0 for the first) of a tray that was given none: 20 digits,
// different for every card.
std::string made_up_iccid(std::size_t index);

// The 10 bytes of EF_ICCID as AT+CRSM shows them: two hexadecimal digits a byte, the ICCID's
// digits swapped in pairs, an odd last digit padded with F ("8944" gives "9844").
std::string ef_iccid_hex(const std::string& iccid);

} // namespace corvane

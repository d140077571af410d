// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "phone/phone_options.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane {

struct Sim_Options {
    Phone_Options phone;
    std::string link_path;      // empty: no symbolic link
    std::string phonebook_path; // empty: the phonebook starts empty and is not kept
    // A tray of SIM cards, each a phonebook file of its own, and their ICCIDs (made up where not
    // given); the card numbered pin_card (from 1) asks for the PIN of --pin.
    std::vector<std::string> sim_paths;
    std::vector<std::string> iccids;
    // The cards' own numbers, in the same order (the phone's one card without a tray).
    std::vector<std::string> numbers;
    int pin_card = 0; // 0: with --pin, every card asks for it
    bool help = false;
};

class Usage_Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Sim_Options parse_sim_options(const std::vector<std::string>& arguments);
extern const char* const sim_usage;

} // namespace corvane

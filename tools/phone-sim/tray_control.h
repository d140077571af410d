// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "phone/phone_server.h"
#include "phone/phonebook_file.h"
#include "phone/simulated_phone.h"
#include "tools/phone-sim/sim_options.h"

#include <atomic>
#include <thread>
#include <vector>

namespace corvane {

// The tray of --sims loaded from its files, with the ICCIDs of --iccids (or made up) and the PIN
// of the card that asks for one.
std::vector<Sim_Card> load_tray_cards(const Sim_Options& options);

// Each card's phonebook back to its file.
void save_tray_cards(const std::vector<Sim_Card>& cards, const Sim_Options& options);

// While it lives, SIGUSR1 takes the SIM out of the served phone and SIGUSR2 puts the next card in.
// The signals are taken by a thread of its own, which changes the phone between the server's
// steps. Made before any other thread, so that every thread leaves those signals to it.
class Tray_Control {
public:
    Tray_Control();
    ~Tray_Control();
    Tray_Control(const Tray_Control&) = delete;
    Tray_Control& operator=(const Tray_Control&) = delete;

    void start(Phone_Server& server);

private:
    std::atomic<bool> m_ending = false;
    std::thread m_thread;
};

} // namespace corvane

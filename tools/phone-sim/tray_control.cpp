// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/phone-sim/tray_control.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <time.h>

namespace corvane {

namespace {

// Loads and saves the cards of the tray, and changes the card in the slot on SIGUSR1 and SIGUSR2.
// The constructor blocks both signals, start() runs a thread that fetches them with sigtimedwait
// and changes the phone through with_phone, and the destructor ends that thread.
sigset_t tray_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR1);
    sigaddset(&set, SIGUSR2);
    return set;
}

} // namespace

std::vector<Sim_Card> load_tray_cards(const Sim_Options& options) {
    std::vector<Sim_Card> cards;
    for (std::size_t i = 0; i < options.sim_paths.size(); ++i) {
        Sim_Card card;
        if (std::filesystem::exists(options.sim_paths[i]))
            card.phonebook = load_phonebook(options.sim_paths[i]);
        // ICCIDs, numbers and paths belong to the card of the same index.
        card.iccid = i < options.iccids.size() ? options.iccids[i] : made_up_iccid(i);
        // pin_card counts from 1: with 2, only the card at index 1 gets the PIN; with 0, each
        // does.
        if (options.pin_card == 0 || options.pin_card == static_cast<int>(i) + 1) {
            card.pin = options.phone.pin;
            card.pin_tries = options.phone.pin_tries;
        }
        if (i < options.numbers.size())
            card.own_number = options.numbers[i];
        cards.push_back(std::move(card));
    }
    return cards;
}

void save_tray_cards(const std::vector<Sim_Card>& cards, const Sim_Options& options) {
    for (std::size_t i = 0; i < cards.size() && i < options.sim_paths.size(); ++i)
        save_phonebook(cards[i].phonebook, options.sim_paths[i]);
}

Tray_Control::Tray_Control() {
    const sigset_t set = tray_signals();
    // Blocked signals stay pending until fetched; unblocked, either would end the process by
    // default.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void Tray_Control::start(Phone_Server& server) {
    // The thread keeps a reference to the server, which must therefore outlive this object.
    m_thread = std::thread([this, &server] {
        const sigset_t set = tray_signals();
        // Looks for the end now and then: no signal can wake a thread waiting for signals only.
        const timespec pause{0, 200'000'000};
        while (!m_ending) {
            const int signal = sigtimedwait(&set, nullptr, &pause);
            // A timeout or an interruption gives -1, and m_ending is looked at again.
            if (signal <= 0)
                continue;
            server.with_phone([signal](Simulated_Phone& phone) {
                if (signal == SIGUSR1) {
                    phone.take_sim_out();
                    std::cerr << "phone-sim: the SIM is out\n";
                } else if (phone.put_next_sim_in())
                    std::cerr << "phone-sim: card " << *phone.card_in_slot() + 1 << " is in\n";
                else
                    std::cerr << "phone-sim: no card left in the tray; the slot is empty\n";
            });
        }
    });
}

Tray_Control::~Tray_Control() {
    // Set before the join, which then waits about 0.2 seconds at most for an idle thread. Without
    // start() there is nothing to join.
    m_ending = true;
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace corvane

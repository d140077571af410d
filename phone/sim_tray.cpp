// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated phone's tray of SIM cards: one card in the slot at a time, taken out and put in
// while the phone runs, as an installer does with a batch of SIMs.
#include "phone/simulated_phone.h"

#include <cstdio>

namespace corvane {

std::string made_up_iccid(std::size_t index) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "8999000000000%06zu1", index + 1);
    return digits;
}

std::string ef_iccid_hex(const std::string& iccid) {
    std::string digits = iccid;
    if (digits.size() % 2 != 0)
        digits += 'F';
    std::string hex;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        hex += digits[i + 1];
        hex += digits[i];
    }
    return hex;
}

void Simulated_Phone::load_tray(std::vector<Sim_Card> cards) {
    m_tray = std::move(cards);
    m_in_slot.reset();
    m_options.sim_inserted = false;
    m_book = {};
    if (!m_tray.empty())
        put_in(0);
}

Sim_Card Simulated_Phone::card_in_phone() const {
    return {m_book,
            m_options.iccid,
            m_options.pin,
            m_options.own_number,
            m_options.pin_tries,
            m_options.pin_lock};
}

void Simulated_Phone::take_card_state(const Sim_Card& card) {
    m_options.iccid = card.iccid;
    m_options.pin = card.pin;
    m_options.own_number = card.own_number;
    m_options.pin_tries = card.pin_tries;
    m_options.pin_lock = card.pin_lock;
}

void Simulated_Phone::take_sim_out() {
    if (m_tray.empty()) // the phone's own card becomes the tray's only one
        m_tray.push_back(card_in_phone());
    if (m_in_slot) {
        // What was done to the card stays with it: its phonebook, its PIN and tries, its lock.
        m_tray[*m_in_slot] = card_in_phone();
        m_last_card = *m_in_slot;
    }
    m_in_slot.reset();
    m_options.sim_inserted = false;
    m_book = {};
    m_interpreter.sim_changed();
}

bool Simulated_Phone::put_next_sim_in() {
    take_sim_out();
    const std::size_t next = m_last_card ? *m_last_card + 1 : 0;
    if (next >= m_tray.size())
        return false;
    put_in(next);
    return true;
}

std::vector<Sim_Card> Simulated_Phone::tray() const {
    std::vector<Sim_Card> cards = m_tray;
    if (cards.empty())
        cards.push_back(card_in_phone());
    else if (m_in_slot)
        cards[*m_in_slot] = card_in_phone();
    return cards;
}

void Simulated_Phone::put_in(std::size_t card) {
    m_in_slot = card;
    m_book = m_tray[card].phonebook;
    take_card_state(m_tray[card]);
    m_options.sim_inserted = true;
    m_interpreter.sim_changed();
}

} // namespace corvane

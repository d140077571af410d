// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "phone/command_interpreter.h"
#include "phone/phone_options.h"
#include "phone/phonebook.h"
#include "phone/sim_card.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// A GSM phone with a SIM phonebook behind a serial line: bytes go in, bytes come out, each at the
// moment the wire would deliver it. The caller supplies the clock, so the phone works the same in
// a poll loop, in an event loop and in a test that steps time by hand.
class Simulated_Phone {
public:
    using Clock = std::chrono::steady_clock;

    explicit Simulated_Phone(Phone_Options options = {});
    Simulated_Phone(const Simulated_Phone&) = delete;
    Simulated_Phone& operator=(const Simulated_Phone&) = delete;

    // Bytes sent to the phone at `now`. Each takes one byte time on the wire; a CR ends the
    // command line, and the answer starts once the phone has turned the command round (see
    // turnaround()), so the LF that follows a CR is echoed before the answer.
    void receive(std::string_view bytes, Clock::time_point now);
    // The bytes that have reached the far end of the wire by `now`, in order.
    std::string take_due(Clock::time_point now);
    // When the next byte reaches the far end; nullopt when the phone has nothing more to send.
    std::optional<Clock::time_point> next_due() const;
    // The far end threw away what had reached it by `now`.
    void discard_due(Clock::time_point now);

    Phonebook& phonebook() { return m_book; }
    const Phone_Options& options() const { return m_options; }
    // As if the phone were switched off and on with the new options; the phonebook stays.
    void set_options(Phone_Options options);
    // The line speed changes and nothing else does.
    void set_wire_baud(int baud) { m_options.wire_baud = baud; }
    // What the echo becomes when the far end next opens the line again (see Phone_Options).
    void set_echo_after_reopen(std::optional<bool> echo) { m_options.echo_after_reopen = echo; }
    // The far end closed the line and has opened it again.
    void far_end_reopened();

    // A tray of SIM cards (sim_tray.cpp): the first card goes into the slot in place of the
    // phonebook and the card the phone had. Without a tray, that phonebook and card are the
    // tray's only card.
    void load_tray(std::vector<Sim_Card> cards);
    // The card in the slot goes back to the tray and the slot stays empty.
    void take_sim_out();
    // The card in the slot goes back to the tray and the tray's next card goes in; false when the
    // tray has no further card, and the slot stays empty.
    bool put_next_sim_in();
    // Every card of the tray as it stands now, the one in the slot included.
    std::vector<Sim_Card> tray() const;
    // The tray index of the card in the slot; nullopt while the slot is empty.
    std::optional<std::size_t> card_in_slot() const { return m_in_slot; }

    // From the CR of a command to the first byte of its answer: the answer delay, but never less
    // than one byte time and a millisecond.
    Clock::duration turnaround() const;

    std::uint64_t bytes_received() const { return m_bytes_received; }
    std::uint64_t bytes_sent() const { return m_bytes_sent; }
    // The command lines taken in so far (each ended by its CR).
    std::uint64_t lines_received() const { return m_lines_received; }
    // Whether the phone will echo once the last ATE0 or ATE1 has taken effect.
    bool echo_setting() const { return m_interpreter.echo_setting(); }
    std::uint64_t bytes_echoed() const { return m_bytes_echoed; } // of bytes_sent()

    static constexpr std::size_t line_capacity = 1024;

private:
    struct Timed_Byte {
        Clock::time_point due;
        char byte;
    };

    struct Waiting_Answer {
        std::string bytes;
        Clock::time_point start;
    };

    void send(std::string_view bytes, Clock::time_point start);
    void answer(const std::string& line, Clock::time_point at);
    void wait_to_send(std::string bytes, Clock::time_point start);
    void release_answer();
    Clock::duration byte_time() const;

    void put_in(std::size_t card);
    // The card in the slot as the phone has it now, and a card's state taken into the phone.
    Sim_Card card_in_phone() const;
    void take_card_state(const Sim_Card& card);

    Phone_Options m_options;
    Phonebook m_book; // the phonebook of the card in the slot
    std::vector<Sim_Card> m_tray;
    std::optional<std::size_t> m_in_slot = 0;
    std::optional<std::size_t> m_last_card; // the card that was in the slot last
    Command_Interpreter m_interpreter;
    std::string m_line;
    bool m_line_overflow = false;
    std::deque<Timed_Byte> m_output;
    std::deque<Waiting_Answer> m_waiting; // answers (or their parts) still being worked out
    // When the last answer released to the wire has gone out: the phone turns to the next
    // command only then, so a late answer holds up the answers behind it.
    Clock::time_point m_answered_until{};
    Clock::time_point m_in_free{};  // the moment the wire towards the phone is idle again
    Clock::time_point m_out_free{}; // the same for the wire from the phone
    std::uint64_t m_bytes_received = 0;
    std::uint64_t m_bytes_sent = 0;
    std::uint64_t m_lines_received = 0;
    std::uint64_t m_bytes_echoed = 0;
};

} // namespace corvane

#pragma once

#include "phone/command_interpreter.h"
#include "phone/phone_options.h"
#include "phone/phonebook.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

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

    // From the CR of a command to the first byte of its answer: the answer delay, but never less
    // than one byte time and a millisecond.
    Clock::duration turnaround() const;

    std::uint64_t bytes_received() const { return m_bytes_received; }
    std::uint64_t bytes_sent() const { return m_bytes_sent; }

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

    Phone_Options m_options;
    Phonebook m_book;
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
};

} // namespace corvane

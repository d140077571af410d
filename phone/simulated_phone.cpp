// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/simulated_phone.h"

#include <algorithm>
#include <utility>

namespace corvane {

using namespace std::chrono_literals;

namespace {

// Plays the phone's side of a serial line in simulated time. receive() gives each byte an arrival
// time, echoes it and collects the command line; a CR hands the line to answer(), which runs it
// and parks the reply in m_waiting with a start time. release_answer() moves parked replies to
// m_output, where send() stamps each byte with the moment it is due, and take_due() or
// discard_due() removes them. Callers pass the current time in, and nothing here reads a clock.
constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char BS = '\b';

std::string framed(std::string_view line) {
    return "\r\n" + std::string(line) + "\r\n";
}

std::string unsolicited_line(Unsolicited_Line kind) {
    switch (kind) {
    case Unsolicited_Line::none:
        return "";
    case Unsolicited_Line::ring:
        return "RING";
    case Unsolicited_Line::new_message:
        return "+CMTI: \"SM\",1";
    }
    return "";
}

// The answer to a read of phonebook locations: only +CPBR lines with a location, at least one.
bool is_phonebook_answer(const std::vector<std::string>& lines) {
    // all_of is true for an empty list, hence the first test. Index 7 is the character right after
    // "+CPBR: ", so "+CPBR: 81," passes and "+CPBR: (1-250)" does not.
    return !lines.empty() && std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("+CPBR: ") && line.size() > 7 && line[7] >= '0' && line[7] <= '9';
    });
}

} // namespace

Simulated_Phone::Simulated_Phone(Phone_Options options)
    : m_options(std::move(options)), m_interpreter(m_book, m_options) {}

void Simulated_Phone::set_options(Phone_Options options) {
    // The card's PIN, tries and lock live in m_options while it is in the slot, so they are saved
    // before the options are replaced. m_in_slot starts at 0 even with an empty tray, hence the
    // size check.
    if (m_in_slot && *m_in_slot < m_tray.size())
        m_tray[*m_in_slot] = card_in_phone();
    m_options = std::move(options);
    // A tray's card stays where it is: the slot holds it, or nothing.
    if (!m_tray.empty()) {
        // With a tray, the card fields of the new options give way to those of the card in the
        // slot.
        m_options.sim_inserted = m_in_slot.has_value();
        if (m_in_slot)
            take_card_state(m_tray[*m_in_slot]);
    }
    m_interpreter.power_on();
}

void Simulated_Phone::far_end_reopened() {
    if (!m_options.echo_after_reopen)
        return;
    // The value is taken out as it is used, so one setting acts on one reopening.
    m_options.echo = *std::exchange(m_options.echo_after_reopen, std::nullopt);
    m_interpreter.set_echo(m_options.echo);
}

// At 9600 baud a byte takes 10/9600 s, about 1.04 ms. A speed of 0 or less makes the wire instant
// and avoids the division.
Simulated_Phone::Clock::duration Simulated_Phone::byte_time() const {
    if (m_options.wire_baud <= 0)
        return Clock::duration::zero();
    // A start bit, eight data bits and a stop bit.
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(10.0 / m_options.wire_baud));
}

// An LF sent right behind the CR arrives one byte time later; the extra millisecond keeps the
// answer's start after it.
Simulated_Phone::Clock::duration Simulated_Phone::turnaround() const {
    return std::max<Clock::duration>(m_options.answer_delay, byte_time() + 1ms);
}

void Simulated_Phone::receive(std::string_view bytes, Clock::time_point now) {
    for (char c : bytes) {
        // Bytes handed over together still arrive one by one: at 1 ms a byte, three given at 0
        // arrive at 1, 2 and 3 ms.
        const Clock::time_point arrived = std::max(now, m_in_free) + byte_time();
        m_in_free = arrived;
        ++m_bytes_received;
        // A new byte pushes the parked answers onto the wire first, so its echo follows them. An
        // LF that arrives before the answer starts is the exception and is echoed ahead of it.
        if (!m_waiting.empty() && (c != LF || m_waiting.front().start <= arrived))
            release_answer();
        if (m_interpreter.echo()) {
            send(std::string_view(&c, 1), arrived);
            ++m_bytes_echoed;
        }
        if (c == CR) {
            ++m_lines_received;
            const std::string line = std::exchange(m_line, {});
            // An overlong line is refused whole; running its first 1024 characters could carry out
            // a different command.
            if (std::exchange(m_line_overflow, false))
                wait_to_send(framed(m_interpreter.refusal(me_errors::unknown)),
                             std::max(arrived, m_answered_until) + turnaround());
            else
                answer(line, arrived);
        } else if (c == LF && m_line.empty()) {
            // The LF of a CR LF pair belongs to the line just ended.
        } else if (c == BS) {
            if (!m_line.empty())
                m_line.pop_back();
        } else if (m_line.size() < line_capacity) {
            m_line += c;
        } else {
            // Set by the 1025th character and cleared only by the CR, even if backspaces shorten
            // the line meanwhile.
            m_line_overflow = true;
        }
    }
}

void Simulated_Phone::answer(const std::string& line, Clock::time_point at) {
    Phone_Answer reply = m_interpreter.run(line);
    std::string bytes;
    std::string tail; // phonebook lines sent after the final result
    if (reply.raw) {
        bytes = reply.result;
    } else {
        if (reply.result.empty())
            return;
        // Only a successful read of phonebook entries is split; other replies keep their lines
        // ahead of the result.
        const bool lines_after_ok =
            m_options.entries_after_ok && reply.result == "OK" && is_phonebook_answer(reply.lines);
        for (const std::string& info : reply.lines)
            (lines_after_ok ? tail : bytes) += framed(info);
        if (m_options.unsolicited != Unsolicited_Line::none)
            bytes += framed(unsolicited_line(m_options.unsolicited));
        bytes += framed(reply.result);
    }
    Clock::duration delay = turnaround();
    if (reply.late)
        delay = std::max<Clock::duration>(delay, m_options.late_delay);
    // Counted from the CR or from the end of the last released answer, whichever is later, so
    // answers do not overlap.
    const Clock::time_point start = std::max(at, m_answered_until) + delay;
    wait_to_send(std::move(bytes), start);
    if (!tail.empty())
        wait_to_send(std::move(tail), start + *m_options.entries_after_ok);
}

void Simulated_Phone::wait_to_send(std::string bytes, Clock::time_point start) {
    // An empty entry would make next_due() announce a byte that never comes.
    if (!bytes.empty())
        m_waiting.push_back({std::move(bytes), start});
}

void Simulated_Phone::release_answer() {
    // The whole queue is released at once; each entry keeps its own start time, so phonebook lines
    // held back after the OK still go out later.
    for (Waiting_Answer& waiting : std::exchange(m_waiting, {})) {
        const std::string& bytes = waiting.bytes;
        Clock::time_point start = waiting.start;
        const std::size_t piece = m_options.piece_size == 0 ? bytes.size() : m_options.piece_size;
        for (std::size_t pos = 0; pos < bytes.size(); pos += piece) {
            // With a piece size of 4, ten bytes go out as 4, 4 and 2, the pause counted from the
            // end of the piece before.
            if (pos > 0)
                start = std::max(start, m_out_free) + m_options.piece_pause;
            send(std::string_view(bytes).substr(pos, piece), start);
        }
    }
    m_answered_until = m_out_free;
}

void Simulated_Phone::send(std::string_view bytes, Clock::time_point start) {
    for (char c : bytes) {
        // Due times never run backwards, which lets take_due() stop at the first byte that is not
        // due yet.
        const Clock::time_point due = std::max(start, m_out_free) + byte_time();
        m_out_free = due;
        m_output.push_back({due, c});
    }
}

std::string Simulated_Phone::take_due(Clock::time_point now) {
    if (!m_waiting.empty() && m_waiting.front().start <= now)
        release_answer();
    std::string result;
    while (!m_output.empty() && m_output.front().due <= now) {
        result += m_output.front().byte;
        m_output.pop_front();
    }
    m_bytes_sent += result.size();
    return result;
}

std::optional<Simulated_Phone::Clock::time_point> Simulated_Phone::next_due() const {
    if (!m_output.empty())
        return m_output.front().due;
    // The same sum send() will use for the first byte, worked out without releasing the answer.
    if (!m_waiting.empty())
        return std::max(m_waiting.front().start, m_out_free) + byte_time();
    return std::nullopt;
}

// Bytes dropped here are not added to m_bytes_sent.
void Simulated_Phone::discard_due(Clock::time_point now) {
    if (!m_waiting.empty() && m_waiting.front().start <= now)
        release_answer();
    while (!m_output.empty() && m_output.front().due <= now)
        m_output.pop_front();
}

} // namespace corvane

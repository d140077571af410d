#include "phone/simulated_phone.h"

#include <algorithm>
#include <utility>

namespace corvane {

using namespace std::chrono_literals;

namespace {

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
    return !lines.empty() && std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("+CPBR: ") && line.size() > 7 && line[7] >= '0' && line[7] <= '9';
    });
}

} // namespace

Simulated_Phone::Simulated_Phone(Phone_Options options)
    : options_(std::move(options)), interpreter_(book_, options_) {}

void Simulated_Phone::set_options(Phone_Options options) {
    options_ = std::move(options);
    interpreter_.power_on();
}

Simulated_Phone::Clock::duration Simulated_Phone::byte_time() const {
    if (options_.wire_baud <= 0)
        return Clock::duration::zero();
    // A start bit, eight data bits and a stop bit.
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(10.0 / options_.wire_baud));
}

Simulated_Phone::Clock::duration Simulated_Phone::turnaround() const {
    return std::max<Clock::duration>(options_.answer_delay, byte_time() + 1ms);
}

void Simulated_Phone::receive(std::string_view bytes, Clock::time_point now) {
    for (char c : bytes) {
        const Clock::time_point arrived = std::max(now, in_free_) + byte_time();
        in_free_ = arrived;
        ++bytes_received_;
        if (!waiting_.empty() && (c != LF || waiting_.front().start <= arrived))
            release_answer();
        if (interpreter_.echo())
            send(std::string_view(&c, 1), arrived);
        if (c == CR) {
            const std::string line = std::exchange(line_, {});
            if (std::exchange(line_overflow_, false))
                wait_to_send(framed(interpreter_.refusal(100 /* unknown */)),
                             std::max(arrived, answered_until_) + turnaround());
            else
                answer(line, arrived);
        } else if (c == LF && line_.empty()) {
            // The LF of a CR LF pair belongs to the line just ended.
        } else if (c == BS) {
            if (!line_.empty())
                line_.pop_back();
        } else if (line_.size() < line_capacity) {
            line_ += c;
        } else {
            line_overflow_ = true;
        }
    }
}

void Simulated_Phone::answer(const std::string& line, Clock::time_point at) {
    Phone_Answer reply = interpreter_.run(line);
    std::string bytes;
    std::string tail; // phonebook lines sent after the final result
    if (reply.raw) {
        bytes = reply.result;
    } else {
        if (reply.result.empty())
            return;
        const bool lines_after_ok =
            options_.entries_after_ok && reply.result == "OK" && is_phonebook_answer(reply.lines);
        for (const std::string& info : reply.lines)
            (lines_after_ok ? tail : bytes) += framed(info);
        if (options_.unsolicited != Unsolicited_Line::none)
            bytes += framed(unsolicited_line(options_.unsolicited));
        bytes += framed(reply.result);
    }
    Clock::duration delay = turnaround();
    if (reply.late)
        delay = std::max<Clock::duration>(delay, options_.late_delay);
    const Clock::time_point start = std::max(at, answered_until_) + delay;
    wait_to_send(std::move(bytes), start);
    if (!tail.empty())
        wait_to_send(std::move(tail), start + *options_.entries_after_ok);
}

void Simulated_Phone::wait_to_send(std::string bytes, Clock::time_point start) {
    if (!bytes.empty())
        waiting_.push_back({std::move(bytes), start});
}

void Simulated_Phone::release_answer() {
    for (Waiting_Answer& waiting : std::exchange(waiting_, {})) {
        const std::string& bytes = waiting.bytes;
        Clock::time_point start = waiting.start;
        const std::size_t piece = options_.piece_size == 0 ? bytes.size() : options_.piece_size;
        for (std::size_t pos = 0; pos < bytes.size(); pos += piece) {
            if (pos > 0)
                start = std::max(start, out_free_) + options_.piece_pause;
            send(std::string_view(bytes).substr(pos, piece), start);
        }
    }
    answered_until_ = out_free_;
}

void Simulated_Phone::send(std::string_view bytes, Clock::time_point start) {
    for (char c : bytes) {
        const Clock::time_point due = std::max(start, out_free_) + byte_time();
        out_free_ = due;
        output_.push_back({due, c});
    }
}

std::string Simulated_Phone::take_due(Clock::time_point now) {
    if (!waiting_.empty() && waiting_.front().start <= now)
        release_answer();
    std::string result;
    while (!output_.empty() && output_.front().due <= now) {
        result += output_.front().byte;
        output_.pop_front();
    }
    bytes_sent_ += result.size();
    return result;
}

std::optional<Simulated_Phone::Clock::time_point> Simulated_Phone::next_due() const {
    if (!output_.empty())
        return output_.front().due;
    if (!waiting_.empty())
        return std::max(waiting_.front().start, out_free_) + byte_time();
    return std::nullopt;
}

void Simulated_Phone::discard_due(Clock::time_point now) {
    if (!waiting_.empty() && waiting_.front().start <= now)
        release_answer();
    while (!output_.empty() && output_.front().due <= now)
        output_.pop_front();
}

} // namespace corvane

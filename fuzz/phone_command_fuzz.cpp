// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated phone's command parser under arbitrary command lines. Whatever it is sent:
// - every answer is a run of lines, each framed CR LF before and after and holding neither;
// - a line it rejects (ERROR or +CME ERROR) leaves the phonebook as it was, when the line holds
//   one command (commands before a rejected one on the same line take effect, as on a modem);
// - a line that cannot be a command, and bytes with no CR to end them, get no answer.
// The first byte picks the phone's quirks; the rest is sent one CR-ended line at a time, each
// answer taken in full before the next line goes out.
#include "phone/simulated_phone.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using corvane::Simulated_Phone;
using namespace std::chrono_literals;

void require(bool holds, const char* property, std::string_view line) {
    if (holds)
        return;
    std::fprintf(stderr, "%s, after the line of %zu bytes:\n", property, line.size());
    for (unsigned char c : line)
        std::fprintf(stderr, "%02x ", c);
    std::fprintf(stderr, "\n");
    std::abort();
}

corvane::Phone_Options options_from(std::uint8_t bits) {
    corvane::Phone_Options o;
    o.echo = (bits & 1) != 0;
    o.select_error = (bits & 2) != 0;
    o.empty_location = static_cast<corvane::Empty_Location_Answer>((bits >> 2) % 3);
    o.fault = static_cast<corvane::Location_Fault>((bits >> 4) & 3);
    o.fault_location = o.fault == corvane::Location_Fault::none ? 0 : 85;
    o.unsolicited = static_cast<corvane::Unsolicited_Line>((bits >> 6) % 3);
    return o;
}

// The lines of an answer, or nothing when any of it is not framed CR LF.
std::optional<std::vector<std::string_view>> framed_lines(std::string_view answer) {
    std::vector<std::string_view> lines;
    while (!answer.empty()) {
        if (!answer.starts_with("\r\n"))
            return std::nullopt;
        const std::size_t end = answer.find("\r\n", 2);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = answer.substr(2, end - 2);
        if (line.find_first_of("\r\n") != std::string_view::npos)
            return std::nullopt;
        lines.push_back(line);
        answer.remove_prefix(end + 2);
    }
    return lines;
}

bool rejected(const std::vector<std::string_view>& lines) {
    return !lines.empty() && (lines.back() == "ERROR" || lines.back().starts_with("+CME ERROR"));
}

// A command starts with "AT" in either case; a line without both letters cannot be one, however
// its backspaces fall.
bool cannot_be_a_command(std::string_view line) {
    return line.find_first_of("Aa") == std::string_view::npos ||
           line.find_first_of("Tt") == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    Simulated_Phone phone(options_from(data[0]));
    for (int location = 81; location <= 96; ++location)
        phone.phonebook().store(location, {"60123456" + std::to_string(location % 10), 129, ""});
    phone.phonebook().store(1, {"+49301234567", 145, "Home"});

    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    auto now = Simulated_Phone::Clock::time_point{} + 1h;
    while (true) {
        const std::size_t cr = input.find('\r');
        const std::string_view line = input.substr(0, cr);
        const corvane::Phonebook before = phone.phonebook();

        phone.receive(cr == std::string_view::npos ? line : input.substr(0, cr + 1), now);
        // Echoed bytes leave at once; an answer only after the phone has turned the line round.
        phone.take_due(now);
        const std::string answer = phone.take_due(now + 1min);
        require(!phone.next_due(), "the phone still has bytes to send a minute later", line);

        const auto lines = framed_lines(answer);
        require(lines.has_value(), "an answer line is not framed CR LF", line);
        if (cr == std::string_view::npos) {
            require(answer.empty(), "bytes without a CR got an answer", line);
            break;
        }
        if (cannot_be_a_command(line) && line.size() <= Simulated_Phone::line_capacity)
            require(answer.empty(), "a line that is no command got an answer", line);
        if (rejected(*lines) && line.find(';') == std::string_view::npos)
            require(phone.phonebook() == before, "a rejected command changed the phonebook", line);

        input.remove_prefix(cr + 1);
        now += 2min;
    }
    return 0;
}

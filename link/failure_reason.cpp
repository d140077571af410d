// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/failure_reason.h"

#include "link/answer_lines.h"
#include "model/escaped_text.h"

#include <array>
#include <cstdio>
#include <utility>

namespace corvane {

namespace {

// A negative limit counts as 0, and one decimal is kept: 1000 gives "1.0 s".
std::string seconds(std::int32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", (ms < 0 ? 0 : ms) / 1000.0);
    return text;
}

// An error without a known meaning is quoted as it came, without empty parentheses after it.
std::string with_meaning(const std::string& final_line) {
    const std::string meaning = meaning_of_phone_error(final_line);
    return meaning.empty() ? final_line : final_line + " (" + meaning + ")";
}

// The first text is compared with the whole state, so "SIM PIN" does not catch "SIM PIN2" and the
// order of the rows is free. The count must match the rows: a spare element would hold null
// pointers, which pin_state_text would compare as text.
constexpr std::array<std::pair<const char*, const char*>, 7> pin_states{{
    {"READY", "The SIM asks for no PIN."},
    {"SIM PIN", "The SIM asks for its PIN: unlock it in a phone (or switch its PIN request off "
                "there) and try again. This program never sends a PIN."},
    {"SIM PUK", "The SIM is blocked and asks for its PUK: unblock it in a phone and try again."},
    {"SIM PIN2", "The SIM asks for its PIN2: enter it in a phone and try again."},
    {"SIM PUK2", "The SIM asks for its PUK2: unblock it in a phone and try again."},
    {"PH-SIM PIN", "The phone asks for its phone-to-SIM lock code: unlock it in the phone and try "
                   "again."},
    {"PH-NET PIN", "The phone is locked to another network: unlock it and try again."},
}};

// What went over the wire last, on lines of its own, escaped: a phone's bytes can be anything.
std::string evidence(const Verdict& verdict) {
    // Without lines the heading is left out too, so the caller can append the result
    // unconditionally.
    if (verdict.last_lines.empty())
        return {};
    std::string text = "\nThe last lines exchanged:";
    for (const std::string& line : verdict.last_lines)
        text += "\n" + escaped_text(line);
    return text;
}

} // namespace

// Only a time-out leaves the switch; the other two kinds return their text inside it.
std::string failure_reason(const Verdict& verdict, const std::string& purpose) {
    switch (verdict.kind) {
    case Verdict::Kind::ok:
        return {};
    case Verdict::Kind::error:
        return "The phone refused " + verdict.command + " (" + purpose +
               "): " + with_meaning(verdict.final_line) + ".";
    case Verdict::Kind::timed_out:
        break;
    }
    // A lost device also comes as timed_out, so it has to be told apart before the limit is
    // mentioned. Otherwise the user would be sent to check the baud rate of an adapter that is
    // unplugged.
    if (!verdict.device_gone.empty())
        return "No answer to " + verdict.command + " (" + purpose + "): " + verdict.device_gone +
               (verdict.gone_for_good
                    ? "."
                    : ". Plug it in again; it is taken up again at the next operation.") +
               evidence(verdict);
    return "No answer to " + verdict.command + " (" + purpose + ") within " +
           seconds(verdict.limit) +
           ". Check that the port is the one the phone is on, that the baud rate is the phone's, "
           "that the phone is switched on, and the cable." +
           evidence(verdict);
}

std::string pin_query_command() {
    return "AT+CPIN?\r\n";
}

// An error counts only if its meaning is known, an OK only if a "+CPIN:" line came with it, and a
// time-out tells nothing.
std::string pin_state_text(const Verdict& verdict, const std::vector<std::string>& lines) {
    if (verdict.kind == Verdict::Kind::error) {
        const std::string meaning = meaning_of_phone_error(verdict.final_line);
        return meaning.empty() ? std::string()
                               : "Asked whether the SIM wants its PIN, the phone answered " +
                                     with_meaning(verdict.final_line) + ".";
    }
    if (verdict.kind != Verdict::Kind::ok)
        return {};
    constexpr std::string_view prefix = "+CPIN:";
    // The first line with the prefix decides; other lines in the answer are passed over. "+CPIN:
    // SIM PIN" leaves " SIM PIN", loses its leading blank and then matches the second row of
    // pin_states.
    for (const std::string& line : lines) {
        if (!line.starts_with(prefix))
            continue;
        // A view into the caller's line, valid as long as `lines` is.
        std::string_view state = std::string_view(line).substr(prefix.size());
        while (!state.empty() && state.front() == ' ')
            state.remove_prefix(1);
        for (const auto& [name, text] : pin_states)
            if (state == name)
                return text;
        // A state missing from the table is still reported, in the phone's own words.
        return "The SIM reports " + std::string(state) + ".";
    }
    return {};
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/sim_identity.h"

#include <charconv>
#include <string_view>
#include <system_error>

namespace corvane {

namespace {

// An ICCID has 19 or 20 digits; some modems show its padding F, and a few cards have 18 or 22.
std::optional<std::string> iccid_of(std::string_view text) {
    // Spaces go first, since the quotes are recognised only at the very ends of the text.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    // The padding sits inside the quotes, so it is removed after them and before the length is
    // checked.
    while (!text.empty() && (text.back() == 'F' || text.back() == 'f'))
        text.remove_suffix(1);
    if (text.size() < 18 || text.size() > 22 ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::string(text);
}

// Only the line is folded to upper case, so `word` must be given in capitals. This is a plain
// prefix test: a longer word in the line matches too.
bool starts_with_word(std::string_view line, std::string_view word) {
    if (line.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((line[i] >= 'a' && line[i] <= 'z' ? line[i] - 'a' + 'A' : line[i]) != word[i])
            return false;
    return true;
}

// "+CME ERROR: 10", its verbose form "+CME ERROR: SIM not inserted" (in any letter case), or
// "+CMS ERROR: 310" from a modem that answers with the message service's codes.
bool says_sim_absent(std::string_view final_line) {
    struct Absent {
        std::string_view prefix;
        int code;
    };
    for (const Absent absent : {Absent{"+CME ERROR:", 10}, Absent{"+CMS ERROR:", 310}}) {
        if (!final_line.starts_with(absent.prefix))
            continue;
        std::string_view rest = final_line.substr(absent.prefix.size());
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        while (!rest.empty() && rest.back() == ' ')
            rest.remove_suffix(1);
        int code = -1;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
        // The number must fill the whole rest. "+CME ERROR: 10" is a match, while "+CME ERROR:
        // 100" is read as another code and gives false.
        if (error == std::errc{} && end == rest.data() + rest.size())
            return code == absent.code;
        constexpr std::string_view words = "SIM NOT INSERTED";
        // Equal length plus a matching start makes this a comparison of the whole text in any
        // letter case.
        return rest.size() == words.size() && starts_with_word(rest, words);
    }
    return false;
}

// The state the answer to AT+CPIN? gives ("READY", "SIM PIN", ...), if it gives one.
std::optional<std::string_view> pin_state_of(const std::vector<std::string>& lines) {
    // The first +CPIN: line decides. The view returned points into `lines`, so it must not outlive
    // them.
    for (const std::string& line : lines) {
        if (!starts_with_word(line, "+CPIN:"))
            continue;
        std::string_view state = std::string_view(line).substr(6);
        while (!state.empty() && state.front() == ' ')
            state.remove_prefix(1);
        return state;
    }
    return std::nullopt;
}

} // namespace

std::string iccid_command() {
    return "AT+CCID\r\n";
}

std::string ef_iccid_command() {
    // Asks for 10 bytes, which at two digits each hold an ICCID of up to 20 digits.
    return "AT+CRSM=176,12258,0,0,10\r\n";
}

std::string sim_state_command() {
    return "AT+CPIN?\r\n";
}

std::optional<std::string> iccid_of_ccid_answer(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::string_view text = line;
        // The prefix is optional: a line with the bare number is accepted as well, and a line that
        // yields no ICCID is passed over.
        for (std::string_view prefix : {"+CCID:", "+ICCID:"})
            if (starts_with_word(text, prefix))
                text.remove_prefix(prefix.size());
        if (auto iccid = iccid_of(text))
            return iccid;
    }
    return std::nullopt;
}

std::optional<std::string> iccid_of_ef_iccid_answer(const std::vector<std::string>& lines) {
    constexpr std::string_view prefix = "+CRSM:";
    for (const std::string& line : lines) {
        if (!starts_with_word(line, prefix))
            continue;
        std::string_view text = std::string_view(line).substr(prefix.size());
        // The answer has the form 144,0,"9844...", with the status before the first comma and the
        // data after the second. With no comma at all, find() gives npos, adding 1 wraps to 0, and
        // the next test still catches it.
        const std::size_t second_comma = text.find(',', text.find(',') + 1);
        if (text.find(',') == std::string_view::npos || second_comma == std::string_view::npos)
            return std::nullopt;
        std::string_view status = text.substr(0, text.find(','));
        while (!status.empty() && status.front() == ' ')
            status.remove_prefix(1);
        if (status != "144") // the card's "done"; anything else carries no file
            return std::nullopt;
        std::string_view hex = text.substr(second_comma + 1);
        if (hex.size() >= 2 && hex.front() == '"' && hex.back() == '"')
            hex = hex.substr(1, hex.size() - 2);
        // The loop below reads digits in pairs and would run past the end of an odd count.
        if (hex.size() % 2 != 0)
            return std::nullopt;
        // Undoes the swap within each byte: "9844" becomes "8944", and a last byte "F1" becomes
        // "1F", whose F iccid_of() then strips. Any other letter makes it refuse the number.
        std::string digits;
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            digits += hex[i + 1];
            digits += hex[i];
        }
        return iccid_of(digits);
    }
    return std::nullopt;
}

std::string own_number_command() {
    return "AT+CNUM\r\n";
}

std::string own_number_of(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (!starts_with_word(line, "+CNUM:"))
            continue;
        // The second field, after the name, which may itself hold a comma inside its quotes.
        std::string_view rest = std::string_view(line).substr(6);
        // Commas count as separators only outside quotes, so "+CNUM: "Me, home","112",129" gives
        // 112. The quotes themselves are never copied, and spaces in the number are dropped.
        bool quoted = false;
        std::size_t field = 0;
        std::string number;
        for (char c : rest) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                ++field;
            else if (field == 1 && c != ' ')
                number += c;
        }
        // A line with an empty number or an unexpected character is skipped, and the next +CNUM:
        // line gets its turn; with no usable line the result is empty.
        if (!number.empty() && number.find_first_not_of("+0123456789*#") == std::string::npos)
            return number;
    }
    return {};
}

std::string pin_tries_command() {
    return "AT+CPINR=\"SIM PIN\"\r\n";
}

std::optional<int> pin_tries_of(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (!starts_with_word(line, "+CPINR:"))
            continue;
        std::string_view rest = std::string_view(line).substr(7);
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        // The comma is part of the match, so a line for "SIM PIN2" is not taken for this one.
        if (!starts_with_word(rest, "SIM PIN,"))
            continue;
        rest.remove_prefix(8);
        int tries = -1;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), tries);
        // From "SIM PIN,2,3" this takes the 2, the tries left. The number must be followed by a
        // comma or the end of the line, and the end is tested first so that nothing beyond it is
        // read.
        if (error == std::errc{} && tries >= 0 && (end == rest.data() + rest.size() || *end == ','))
            return tries;
    }
    return std::nullopt;
}

// The command builders below put the PIN between quotes unchanged, so a quote in it would end the
// argument early; text accepted here holds digits only.
bool is_pin(std::string_view pin) {
    return pin.size() >= 4 && pin.size() <= 8 &&
           pin.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string pin_entry_command(const std::string& pin) {
    return "AT+CPIN=\"" + pin + "\"\r\n";
}

std::string pin_lock_off_command(const std::string& pin) {
    // Mode 0 switches the lock off, with the PIN as the password.
    return "AT+CLCK=\"SC\",0,\"" + pin + "\"\r\n";
}

std::string sim_code_of(const std::vector<std::string>& lines) {
    // Copied into a string because the view refers to the caller's lines; empty when no line gives
    // a state.
    return std::string(pin_state_of(lines).value_or(""));
}

Sim_State sim_state_of(const Verdict& verdict, const std::vector<std::string>& lines) {
    // Only an error that says the card is missing proves it absent; any other error leaves the
    // state open.
    if (verdict.kind == Verdict::Kind::error)
        return says_sim_absent(verdict.final_line) ? Sim_State::absent : Sim_State::not_known;
    if (verdict.kind != Verdict::Kind::ok)
        return Sim_State::not_known;
    const auto state = pin_state_of(lines);
    if (!state)
        return Sim_State::not_known;
    // Whatever is not exactly READY counts as locked, "SIM PUK" as much as "SIM PIN";
    // sim_code_of() tells them apart.
    return *state == "READY" ? Sim_State::ready : Sim_State::locked;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/answer_lines.h"

#include <array>
#include <utility>

namespace corvane {

namespace {

// The colon is part of the prefix: "+CME ERROR" without it is not taken as a final line.
constexpr std::string_view cme_prefix = "+CME ERROR:";
constexpr std::string_view cms_prefix = "+CMS ERROR:";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view without_blanks_before(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

// Reads the leading digits and ignores what follows them. No digit at all, or more than
// max_digits, gives nothing rather than a cut-off number: with a limit of 4, "12345" is refused,
// not read as 1234. The limits used here, 4 and 6, also keep the value well inside an int.
std::optional<int> number_at_start(std::string_view text, std::size_t max_digits) {
    int value = 0;
    std::size_t digits = 0;
    for (; digits < text.size() && is_digit(text[digits]); ++digits) {
        if (digits == max_digits)
            return std::nullopt;
        value = value * 10 + (text[digits] - '0');
    }
    if (digits == 0)
        return std::nullopt;
    return value;
}

// The codes of 3GPP TS 27.007 (equipment) and 27.005 (message service) that a phonebook command
// meets in practice.
constexpr std::array<std::pair<int, const char*>, 24> equipment_errors{{
    {0, "phone failure"},
    {3, "operation not allowed"},
    {4, "operation not supported"},
    {5, "PH-SIM PIN required"},
    {10, "SIM not inserted"},
    {11, "SIM PIN required"},
    {12, "SIM PUK required"},
    {13, "SIM failure"},
    {14, "SIM busy"},
    {15, "SIM wrong"},
    {16, "incorrect password"},
    {17, "SIM PIN2 required"},
    {18, "SIM PUK2 required"},
    {20, "memory full"},
    {21, "invalid index: the SIM has no such location"},
    {22, "not found"},
    {23, "memory failure"},
    {24, "text string too long"},
    {25, "invalid characters in text string"},
    {26, "dial string too long: the SIM takes fewer digits"},
    {27, "invalid characters in dial string"},
    {30, "no network service"},
    {31, "network timeout"},
    {100, "unknown error"},
}};

// The size in the type must match the rows, here and in the table above. A larger one would fill
// up with {0, nullptr}, and a lookup of a code 0 that no row lists would build a string from null.
constexpr std::array<std::pair<int, const char*>, 9> message_errors{{
    {302, "operation not allowed"},
    {303, "operation not supported"},
    {310, "SIM not inserted"},
    {311, "SIM PIN required"},
    {313, "SIM failure"},
    {314, "SIM busy"},
    {321, "invalid memory index"},
    {322, "memory full"},
    {500, "unknown error"},
}};

template <std::size_t N>
std::string meaning(const std::array<std::pair<int, const char*>, N>& table,
                    std::string_view code_text) {
    code_text = without_blanks_before(code_text);
    const std::optional<int> code = number_at_start(code_text, 4);
    // The whole rest must be digits, so " 22" finds "not found", while an error the phone already
    // spells out in words gives an empty text, as does a code no row lists.
    if (!code || code_text.find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    for (const auto& [number, text] : table)
        if (number == *code)
            return text;
    return {};
}

} // namespace

// Compares the whole line for OK and ERROR, so the caller must have removed the line ending:
// "OK\r" counts as no final result.
Final_Result final_result(std::string_view line) {
    if (line == "OK")
        return Final_Result::ok;
    if (line == "ERROR" || line.starts_with(cme_prefix) || line.starts_with(cms_prefix))
        return Final_Result::error;
    return Final_Result::none;
}

bool is_echo_of(std::string_view line, std::string_view command) {
    while (!command.empty() && (command.back() == '\r' || command.back() == '\n'))
        command.remove_suffix(1);
    // Only the end of the line has to match, so stray characters before the echo do no harm. An
    // empty command is ruled out because every line ends with an empty text.
    return !command.empty() && line.ends_with(command);
}

std::optional<int> cpbr_location(std::string_view line) {
    // The first character is not looked at; "CPBR:" must follow it. The length check keeps
    // substr(6) in range, and a line that stops at the colon gives no location. For example,
    // +CPBR: 85,"4711",129 gives 85.
    if (line.size() < 6 || line.substr(1, 5) != "CPBR:")
        return std::nullopt;
    const std::string_view digits = without_blanks_before(line.substr(6));
    // A location is written as its plain number: "090" is no answer for location 90.
    if (digits.size() > 1 && digits[0] == '0' && is_digit(digits[1]))
        return std::nullopt;
    return number_at_start(digits, 6);
}

// Wider than cpbr_location: a line whose location can't be read still counts as a phonebook line.
bool is_phonebook_line(std::string_view line) {
    return line.size() >= 6 && line.substr(1, 5) == "CPBR:";
}

std::string meaning_of_phone_error(std::string_view final_line) {
    if (final_line.starts_with(cme_prefix))
        return meaning(equipment_errors, final_line.substr(cme_prefix.size()));
    if (final_line.starts_with(cms_prefix))
        return meaning(message_errors, final_line.substr(cms_prefix.size()));
    // A plain ERROR carries no code, so it ends here with an empty text.
    return {};
}

} // namespace corvane

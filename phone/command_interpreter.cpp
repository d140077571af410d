// SPDX-License-Identifier: GPL-3.0-or-later
// The syntax of a command line, and the basic commands; the extended ones are in
// command_table.cpp.
#include "phone/command_interpreter.h"

#include "phone/argument_reader.h"
#include "phone/phone_identity.h"
#include "phone/upper_case.h"

#include <cctype>
#include <string>
#include <utility>

namespace corvane {

namespace {

// Runs one command line at a time and collects its answer. run() first counts down a waiting echo
// change, then looks for a scripted answer, and only then parses the line, taking its commands
// from left to right. Names with '+' go to extended(), S-registers are handled in place and the
// other letters go to basic(). Handlers add information lines to the shared answer and return an
// outcome; the first failure ends the line, and one OK stands for all commands when none fails.
bool is_letter(char c) {
    // std::isalpha is undefined for negative values other than EOF, which a plain char above 127
    // can be, hence the cast.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Blanks outside quoted texts carry no meaning in a command line.
std::string without_blanks(std::string_view text) {
    std::string result;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (quoted || c != ' ')
            result += c;
    }
    return result;
}

// Gives the index of the first ';' outside quotes, or the body's size when there is none. A ';'
// inside a quoted text belongs to the text.
std::size_t end_of_command(std::string_view body, std::size_t pos) {
    bool quoted = false;
    for (; pos < body.size(); ++pos) {
        if (body[pos] == '"')
            quoted = !quoted;
        else if (body[pos] == ';' && !quoted)
            break;
    }
    return pos;
}

} // namespace

// Echo and error mode are copied, so commands change the session's values while the options keep
// those that reset() returns to.
Command_Interpreter::Command_Interpreter(Phonebook& book, Phone_Options& options)
    : m_book(book), m_options(options), m_echo(options.echo), m_error_mode(options.error_mode) {}

void Command_Interpreter::power_on() {
    // reset() alone leaves the two flags below as they are, so ATZ does not ask for an entered PIN
    // again.
    reset();
    m_pin_entered = false;
    m_late_once_spent = false;
}

void Command_Interpreter::reset() {
    m_echo = m_options.echo;
    m_echo_pending.reset();
    m_error_mode = m_options.error_mode;
    m_charset = "IRA";
}

Phone_Answer Command_Interpreter::run(std::string_view line) {
    // Counted before the line is examined, so noise and scripted lines count too. With two lines
    // to wait after ATE0, the first leaves 1 and the second reaches 0 and runs with the new echo.
    if (m_echo_pending && --m_echo_lines_left <= 0)
        m_echo = *std::exchange(m_echo_pending, std::nullopt);
    Phone_Answer answer;
    // The lookup uses the line as received, so case and blanks matter, and no command on a
    // matching line is carried out.
    if (auto scripted = m_options.scripted_answers.find(std::string(line));
        scripted != m_options.scripted_answers.end()) {
        answer.result = scripted->second;
        answer.raw = true;
        return answer;
    }
    // Computed when needed: a command earlier on the line may have changed the error mode.
    const auto unreadable = [this] { return Phone_Answer{{}, refusal(me_errors::unknown)}; };
    const std::string text = without_blanks(line);
    // A line without the attention prefix is noise on the line, not a command.
    if (text.size() < 2 || upper(text.substr(0, 2)) != "AT")
        return answer;
    // A view into text, as are the arguments handed to extended(), so text must live until the
    // loop ends.
    const std::string_view body = std::string_view(text).substr(2);
    if (body.empty() && m_options.refuse_bare_at)
        return unreadable();
    std::size_t pos = 0;
    while (pos < body.size()) {
        Outcome outcome;
        const char c = upper(body[pos]);
        if (c == '+') {
            // For "+CPBR=1,5;+CSQ" end is 9, the name is "+CPBR", the tail "=1,5" and the
            // arguments "1,5"; pos then moves to 10, past the ';'.
            const std::size_t end = end_of_command(body, pos);
            std::size_t name_end = pos + 1;
            while (name_end < end && (is_letter(body[name_end]) || is_digit(body[name_end])))
                ++name_end;
            const std::string name = upper(body.substr(pos, name_end - pos));
            const std::string_view tail = body.substr(name_end, end - name_end);
            Form form = Form::action;
            std::string_view args;
            if (tail == "?")
                form = Form::query;
            else if (tail == "=?")
                form = Form::test;
            else if (tail.starts_with('=')) {
                form = Form::set;
                args = tail.substr(1);
            } else if (!tail.empty())
                return unreadable();
            outcome = extended(name, form, args, answer);
            pos = end < body.size() ? end + 1 : end;
        } else if (c == '&' || is_letter(c)) {
            std::string name(1, c);
            if (c == '&') {
                if (++pos >= body.size())
                    return unreadable();
                name += upper(body[pos]);
            }
            ++pos;
            if (name == "S") {
                // S-registers are accepted and read back as zero; no behaviour here rests on them.
                Argument_Reader reader(body.substr(pos));
                if (!reader.integer())
                    return unreadable();
                std::string_view rest = reader.rest();
                if (rest.starts_with('?')) {
                    answer.lines.push_back("000");
                    // The reader's rest is the tail of body, so the sizes give the position: in
                    // "S3?E0" that is 5 - 3 + 1 = 3, the 'E'.
                    pos = body.size() - rest.size() + 1;
                } else if (rest.starts_with('=')) {
                    Argument_Reader value(rest.substr(1));
                    if (!value.integer())
                        return unreadable();
                    pos = body.size() - value.rest().size();
                } else
                    return unreadable();
                continue;
            }
            int value = 0;
            bool has_value = false;
            // The bound stops reading at four significant digits, so value stays at 9999 or less
            // and cannot overflow.
            while (pos < body.size() && is_digit(body[pos]) && value < 1000) {
                value = value * 10 + (body[pos++] - '0');
                has_value = true;
            }
            outcome = basic(name, value, has_value, answer);
        } else if (c == ';') {
            ++pos;
            continue;
        } else
            return unreadable();
        // Silence covers the whole line: information lines from earlier commands are dropped as
        // well.
        if (outcome.kind == Outcome::Kind::silent)
            return {};
        // Lines already collected stay in the answer ahead of the refusal, whereas unreadable()
        // starts an empty one.
        if (outcome.kind == Outcome::Kind::failed) {
            answer.result = outcome.line;
            return answer;
        }
    }
    answer.result = "OK";
    return answer;
}

Command_Interpreter::Outcome Command_Interpreter::basic(std::string_view name, int value,
                                                        bool has_value, Phone_Answer& answer) {
    const Outcome ok;
    const Outcome error = me_error(me_errors::unknown);
    if (name == "E") {
        // A missing number arrives as 0, so a plain ATE counts as ATE0.
        if (value > 1)
            return error;
        switch (m_options.echo_command) {
        case Echo_Command::honoured:
            m_echo = value == 1;
            break;
        case Echo_Command::late:
            // run() applies this later; another ATE before then replaces the value and restarts
            // the count.
            m_echo_pending = value == 1;
            m_echo_lines_left = m_options.echo_command_lines;
            break;
        case Echo_Command::ignored:
            break;
        }
        return ok;
    }
    if (name == "V") // only the verbose result format is spoken
        return has_value && value == 1 ? ok : error;
    if (name == "Q") // result codes are never suppressed
        return value == 0 ? ok : error;
    if (name == "Z" || name == "&F") {
        reset();
        return ok;
    }
    if (name == "X")
        return value <= 4 ? ok : error;
    if (name == "I") {
        answer.lines.push_back(std::string(phone_manufacturer) + " " + phone_model + " " +
                               phone_revision);
        return ok;
    }
    // Modem-line and profile settings are accepted and have nothing to act on here.
    if (name == "&C" || name == "&D" || name == "&K" || name == "&W")
        return ok;
    return error;
}

} // namespace corvane

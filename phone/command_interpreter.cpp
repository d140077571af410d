#include "phone/command_interpreter.h"

#include "phone/argument_reader.h"

#include <array>
#include <cctype>
#include <utility>

namespace corvane {

namespace {

constexpr const char* manufacturer = "Corvane";
constexpr const char* model = "Simulated GSM phone";
constexpr const char* revision = "1.0";
constexpr const char* serial_number = "000000000000000";
constexpr const char* subscriber_identity = "001010000000001"; // the test network 001-01

// Mobile equipment error codes of 27.007, for the refusals this phone gives.
enum Me_Error : int {
    not_allowed = 3,
    not_supported = 4,
    sim_not_inserted = 10,
    sim_pin_required = 11,
    incorrect_password = 16,
    memory_full = 20,
    invalid_index = 21,
    not_found = 22,
    text_too_long = 24,
    dial_string_too_long = 26,
    invalid_dial_characters = 27,
    unknown = 100,
};

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = upper(c);
    return result;
}

bool is_letter(char c) {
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

std::string entry_line(int location, const Phonebook_Entry& entry) {
    return "+CPBR: " + std::to_string(location) + ",\"" + entry.number + "\"," +
           std::to_string(entry.type) + ",\"" + entry.name + "\"";
}

const char* error_text(int code) {
    static constexpr std::array<std::pair<int, const char*>, 12> texts{{
        {3, "operation not allowed"},
        {4, "operation not supported"},
        {10, "SIM not inserted"},
        {11, "SIM PIN required"},
        {16, "incorrect password"},
        {20, "memory full"},
        {21, "invalid index"},
        {22, "not found"},
        {24, "text string too long"},
        {26, "dial string too long"},
        {27, "invalid characters in dial string"},
        {100, "unknown"},
    }};
    for (const auto& [number, text] : texts)
        if (number == code)
            return text;
    return "unknown";
}

} // namespace

Command_Interpreter::Command_Interpreter(Phonebook& book, const Phone_Options& options)
    : m_book(book), m_options(options), m_echo(options.echo), m_error_mode(options.error_mode) {}

void Command_Interpreter::power_on() {
    reset();
    m_pin_entered = false;
}

void Command_Interpreter::reset() {
    m_echo = m_options.echo;
    m_error_mode = m_options.error_mode;
    m_charset = "IRA";
}

Phone_Answer Command_Interpreter::run(std::string_view line) {
    Phone_Answer answer;
    if (auto scripted = m_options.scripted_answers.find(std::string(line));
        scripted != m_options.scripted_answers.end()) {
        answer.result = scripted->second;
        answer.raw = true;
        return answer;
    }
    const std::string text = without_blanks(line);
    // A line without the attention prefix is noise on the line, not a command.
    if (text.size() < 2 || upper(text.substr(0, 2)) != "AT")
        return answer;
    const std::string_view body = std::string_view(text).substr(2);
    if (body.empty() && m_options.refuse_bare_at)
        return {{}, refusal(unknown)};
    std::size_t pos = 0;
    while (pos < body.size()) {
        Outcome outcome;
        const char c = upper(body[pos]);
        if (c == '+') {
            const std::size_t end = end_of_command(body, pos);
            std::size_t name_end = pos + 1;
            while (name_end < end && (is_letter(body[name_end]) || is_digit(body[name_end])))
                ++name_end;
            const std::string name = upper(body.substr(pos + 1, name_end - pos - 1));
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
                return {{}, refusal(unknown)};
            outcome = extended(name, form, args, answer);
            pos = end < body.size() ? end + 1 : end;
        } else if (c == '&' || is_letter(c)) {
            std::string name(1, c);
            if (c == '&') {
                if (++pos >= body.size())
                    return {{}, refusal(unknown)};
                name += upper(body[pos]);
            }
            ++pos;
            if (name == "S") {
                // S-registers are accepted and read back as zero; no behaviour here rests on them.
                Argument_Reader reader(body.substr(pos));
                if (!reader.integer())
                    return {{}, refusal(unknown)};
                std::string_view rest = reader.rest();
                if (rest.starts_with('?')) {
                    answer.lines.push_back("000");
                    pos = body.size() - rest.size() + 1;
                } else if (rest.starts_with('=')) {
                    Argument_Reader value(rest.substr(1));
                    if (!value.integer())
                        return {{}, refusal(unknown)};
                    pos = body.size() - value.rest().size();
                } else
                    return {{}, refusal(unknown)};
                continue;
            }
            int value = 0;
            bool has_value = false;
            while (pos < body.size() && is_digit(body[pos]) && value < 1000) {
                value = value * 10 + (body[pos++] - '0');
                has_value = true;
            }
            outcome = basic(name, value, has_value, answer);
        } else if (c == ';') {
            ++pos;
            continue;
        } else
            return {{}, refusal(unknown)};
        if (outcome.kind == Outcome::Kind::silent)
            return {};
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
    const Outcome error = me_error(unknown);
    if (name == "E") {
        if (value > 1)
            return error;
        m_echo = value == 1;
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
        answer.lines.push_back(std::string(manufacturer) + " " + model + " " + revision);
        return ok;
    }
    // Modem-line and profile settings are accepted and have nothing to act on here.
    if (name == "&C" || name == "&D" || name == "&K" || name == "&W")
        return ok;
    return error;
}

Command_Interpreter::Outcome Command_Interpreter::extended(std::string_view name, Form form,
                                                           std::string_view args,
                                                           Phone_Answer& answer) {
    const Outcome ok;
    const Outcome error = me_error(unknown);
    const bool needs_sim = name == "CPBS" || name == "CPBR" || name == "CPBW" || name == "CIMI";
    if (needs_sim && sim_locked())
        return me_error(sim_pin_required);
    if (name == "CPIN")
        return pin(form, args, answer);
    if (name == "CPBS")
        return storage(form, args, answer);
    if (name == "CPBR")
        return read_entries(form, args, answer);
    if (name == "CPBW")
        return write_entry(form, args, answer);
    if (name == "CGMI" || name == "GMI")
        return identity(form, manufacturer, answer);
    if (name == "CGMM" || name == "GMM")
        return identity(form, model, answer);
    if (name == "CGMR" || name == "GMR")
        return identity(form, revision, answer);
    if (name == "CGSN" || name == "GSN")
        return identity(form, serial_number, answer);
    if (name == "CIMI")
        return identity(form, subscriber_identity, answer);
    if (name == "CMEE") {
        if (form == Form::query)
            answer.lines.push_back("+CMEE: " + std::to_string(m_error_mode));
        else if (form == Form::test)
            answer.lines.push_back("+CMEE: (0-2)");
        else if (form == Form::set) {
            Argument_Reader reader(args);
            auto mode = reader.integer();
            if (!mode || *mode > 2 || !reader.at_end())
                return error;
            m_error_mode = *mode;
        } else
            m_error_mode = 0;
        return ok;
    }
    if (name == "CSCS") {
        static constexpr std::array<const char*, 4> known{"GSM", "IRA", "8859-1", "UTF-8"};
        if (form == Form::query)
            answer.lines.push_back("+CSCS: \"" + m_charset + "\"");
        else if (form == Form::test)
            answer.lines.push_back("+CSCS: (\"GSM\",\"IRA\",\"8859-1\",\"UTF-8\")");
        else if (form == Form::set) {
            Argument_Reader reader(args);
            auto charset = reader.quoted();
            if (!charset || !reader.at_end())
                return error;
            // Names go out as they were stored, so only character sets that leave the
            // letters as they are can be honoured.
            for (const char* k : known)
                if (upper(*charset) == k) {
                    m_charset = k;
                    return ok;
                }
            return me_error(not_supported);
        } else
            return error;
        return ok;
    }
    if (name == "CFUN") {
        if (form == Form::query)
            answer.lines.push_back("+CFUN: 1");
        else if (form == Form::test)
            answer.lines.push_back("+CFUN: (0,1,4),(0,1)");
        else if (form == Form::set) {
            Argument_Reader reader(args);
            auto level = reader.integer();
            if (!level || (*level != 0 && *level != 1 && *level != 4))
                return error;
            if (reader.comma() && !reader.integer())
                return error;
            if (!reader.at_end())
                return error;
        } else
            return error;
        return ok;
    }
    if (name == "CSQ" && form == Form::action) {
        answer.lines.push_back("+CSQ: 20,99");
        return ok;
    }
    if (name == "CREG" && form == Form::query) {
        answer.lines.push_back("+CREG: 0,1");
        return ok;
    }
    if (name == "COPS" && form == Form::query) {
        answer.lines.push_back("+COPS: 0");
        return ok;
    }
    return error;
}

Command_Interpreter::Outcome Command_Interpreter::pin(Form form, std::string_view args,
                                                      Phone_Answer& answer) {
    if (form == Form::query) {
        answer.lines.push_back(sim_locked() ? "+CPIN: SIM PIN" : "+CPIN: READY");
        return {};
    }
    if (form == Form::test)
        return {};
    if (form != Form::set)
        return me_error(unknown);
    Argument_Reader reader(args);
    auto given = reader.quoted();
    if (!given || !reader.at_end())
        return me_error(unknown);
    // Nothing waits for a PIN: the phone has no use for one now.
    if (!sim_locked())
        return me_error(not_allowed);
    if (*given != m_options.pin)
        return me_error(incorrect_password);
    m_pin_entered = true;
    return {};
}

Command_Interpreter::Outcome Command_Interpreter::identity(Form form, const char* text,
                                                           Phone_Answer& answer) {
    if (form == Form::test)
        return {};
    if (form != Form::action)
        return me_error(unknown);
    answer.lines.emplace_back(text);
    return {};
}

Command_Interpreter::Outcome Command_Interpreter::storage(Form form, std::string_view args,
                                                          Phone_Answer& answer) {
    if (form == Form::query) {
        answer.lines.push_back("+CPBS: \"SM\"," + std::to_string(m_book.used()) + "," +
                               std::to_string(m_options.locations));
        return {};
    }
    if (form == Form::test) {
        answer.lines.push_back("+CPBS: (\"SM\")");
        return {};
    }
    if (form == Form::set)
        answer.late = m_options.late_select;
    // A phone without a SIM refuses the select command.
    if (m_options.select_error)
        return me_error(sim_not_inserted);
    if (form != Form::set)
        return me_error(unknown);
    Argument_Reader reader(args);
    auto name = reader.quoted();
    if (!name || !reader.at_end())
        return me_error(unknown);
    // The SIM phonebook is the only storage this phone has.
    if (upper(*name) != "SM")
        return me_error(not_allowed);
    return {};
}

Command_Interpreter::Outcome Command_Interpreter::read_entries(Form form, std::string_view args,
                                                               Phone_Answer& answer) {
    if (form == Form::test) {
        answer.lines.push_back("+CPBR: (1-" + std::to_string(m_options.locations) + ")," +
                               std::to_string(Phonebook::number_length) + "," +
                               std::to_string(Phonebook::name_length));
        return {};
    }
    if (form != Form::set)
        return me_error(unknown);
    Argument_Reader reader(args);
    auto first = reader.integer();
    if (!first)
        return me_error(unknown);
    int last = *first;
    if (reader.comma()) {
        auto end = reader.integer();
        if (!end)
            return me_error(unknown);
        last = *end;
    }
    if (!reader.at_end())
        return me_error(unknown);
    answer.late = m_options.late_location != 0 && *first <= m_options.late_location &&
                  m_options.late_location <= last;
    if (!on_sim(*first) || !on_sim(last) || last < *first)
        return me_error(invalid_index);
    for (int location = *first; location <= last; ++location)
        if (location == m_options.fault_location && m_options.fault != Location_Fault::none)
            return location_fault(location);
    std::size_t found = 0;
    for (int location = *first; location <= last; ++location)
        if (const Phonebook_Entry* entry = m_book.find(location)) {
            answer.lines.push_back(entry_line(location, *entry));
            ++found;
        }
    if (found == 0)
        return empty_location();
    return {};
}

Command_Interpreter::Outcome Command_Interpreter::write_entry(Form form, std::string_view args,
                                                              Phone_Answer& answer) {
    if (form == Form::test) {
        answer.lines.push_back("+CPBW: (1-" + std::to_string(m_options.locations) + ")," +
                               std::to_string(Phonebook::number_length) + ",(129,145,161)," +
                               std::to_string(Phonebook::name_length));
        return {};
    }
    if (form != Form::set)
        return me_error(unknown);
    Argument_Reader reader(args);
    std::optional<int> location = reader.integer();
    const bool to_first_free = !location;
    if (to_first_free && !args.starts_with(','))
        return me_error(unknown);
    answer.late = m_options.late_location != 0 && location == m_options.late_location;
    if (location && !on_sim(*location))
        return me_error(invalid_index);
    if (location)
        if (Outcome fault = location_fault(*location); fault.kind != Outcome::Kind::ok)
            return fault;
    if (!reader.comma()) {
        if (!reader.at_end() || to_first_free)
            return me_error(unknown);
        m_book.erase(*location);
        return {};
    }
    Phonebook_Entry entry;
    auto number = reader.quoted();
    if (!number)
        return me_error(unknown);
    entry.number = *number;
    entry.type = Phonebook::type_for(entry.number);
    if (reader.comma()) {
        auto type = reader.integer();
        if (!type)
            return me_error(unknown);
        entry.type = *type;
        if (reader.comma()) {
            auto name = reader.quoted();
            if (!name)
                return me_error(unknown);
            entry.name = *name;
        }
    }
    if (!reader.at_end())
        return me_error(unknown);
    if (m_options.empty_number_deletes && !to_first_free && entry.number.empty() &&
        entry.name.empty()) {
        m_book.erase(*location);
        return {};
    }
    if (Phonebook::refusal(entry)) {
        if (entry.number.size() > Phonebook::number_length)
            return me_error(dial_string_too_long);
        if (entry.name.size() > Phonebook::name_length)
            return me_error(text_too_long);
        if (entry.type < 128 || entry.type > 255)
            return me_error(unknown);
        return me_error(invalid_dial_characters);
    }
    if (to_first_free) {
        location = m_book.first_free();
        if (!location || !on_sim(*location))
            return me_error(memory_full);
    }
    m_book.store(*location, std::move(entry));
    return {};
}

Command_Interpreter::Outcome Command_Interpreter::location_fault(int location) const {
    if (location != m_options.fault_location)
        return {};
    switch (m_options.fault) {
    case Location_Fault::none:
        return {};
    case Location_Fault::error:
        return me_error(unknown);
    case Location_Fault::cme_100:
        return {Outcome::Kind::failed, "+CME ERROR: 100"};
    case Location_Fault::silence:
        return {Outcome::Kind::silent, ""};
    }
    return {};
}

Command_Interpreter::Outcome Command_Interpreter::empty_location() const {
    switch (m_options.empty_location) {
    case Empty_Location_Answer::ok_alone:
        return {};
    case Empty_Location_Answer::error:
        return me_error(not_found);
    case Empty_Location_Answer::cme_not_found:
        return {Outcome::Kind::failed, "+CME ERROR: 22"};
    }
    return {};
}

Command_Interpreter::Outcome Command_Interpreter::me_error(int code) const {
    return {Outcome::Kind::failed, refusal(code)};
}

std::string Command_Interpreter::refusal(int code) const {
    if (m_error_mode == 1)
        return "+CME ERROR: " + std::to_string(code);
    if (m_error_mode == 2)
        return std::string("+CME ERROR: ") + error_text(code);
    return "ERROR";
}

} // namespace corvane

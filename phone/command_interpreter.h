// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "phone/me_error.h"
#include "phone/phone_options.h"
#include "phone/phonebook.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The phone's answer to one command line, before it is framed for the wire.
struct Phone_Answer {
    std::vector<std::string> lines; // information lines, in order
    std::string result;             // the final result line; empty when nothing is answered
    bool raw = false;               // result holds bytes to send as they are, unframed
    bool late = false; // the command touches the location or storage set to answer late
};

// The command set of a GSM phone with a SIM phonebook: the basic commands a tool sends to open a
// session, the identification and state queries, and the phonebook commands.
class Command_Interpreter {
public:
    // The options' card state (PIN, its tries and lock) changes as the commands ask.
    Command_Interpreter(Phonebook& book, Phone_Options& options);

    // line: the characters received before CR.
    Phone_Answer run(std::string_view line);
    bool echo() const { return m_echo; }
    // The echo as the last ATE0 or ATE1 set it, also while that has not taken effect yet.
    bool echo_setting() const { return m_echo_pending.value_or(m_echo); }
    void set_echo(bool on) { m_echo = on; }
    void reset();    // the state after ATZ
    void power_on(); // the state after power-on: as after ATZ, and a SIM PIN asked for again
    void sim_changed() { m_pin_entered = false; } // another card (or none) is in the slot
    // The final result line for this refusal, as AT+CMEE asks for it.
    std::string refusal(const Me_Error& error) const { return refusal_line(error, m_error_mode); }

private:
    enum class Form { action, query, test, set };
    struct Outcome {
        enum class Kind { ok, failed, silent } kind = Kind::ok;
        std::string line;
    };

    Outcome basic(std::string_view name, int value, bool has_value, Phone_Answer& answer);
    // name: with its '+', in capitals. The commands are listed in command_table.cpp.
    Outcome extended(std::string_view name, Form form, std::string_view args, Phone_Answer& answer);

    // The extended commands, each answering its four forms.
    Outcome pin(Form form, std::string_view args, Phone_Answer& answer);
    Outcome pin_tries(Form form, std::string_view args, Phone_Answer& answer);
    Outcome facility_lock(Form form, std::string_view args, Phone_Answer& answer);
    Outcome own_numbers(Form form, std::string_view args, Phone_Answer& answer);
    template <const char* text>
    Outcome identification(Form form, std::string_view args, Phone_Answer& answer);
    template <Form answered, const char* line>
    Outcome report(Form form, std::string_view args, Phone_Answer& answer);
    Outcome card_identity(Form form, std::string_view args, Phone_Answer& answer);
    Outcome sim_access(Form form, std::string_view args, Phone_Answer& answer);
    Outcome error_mode(Form form, std::string_view args, Phone_Answer& answer);
    Outcome character_set(Form form, std::string_view args, Phone_Answer& answer);
    Outcome functionality(Form form, std::string_view args, Phone_Answer& answer);
    Outcome storage(Form form, std::string_view args, Phone_Answer& answer);
    Outcome read_entries(Form form, std::string_view args, Phone_Answer& answer);
    Outcome write_entry(Form form, std::string_view args, Phone_Answer& answer);
    Outcome find_entries(Form form, std::string_view args, Phone_Answer& answer);

    bool on_sim(int location) const {
        return Phonebook::valid_location(location) && location <= m_options.locations;
    }
    // What the card asks for before it serves its files.
    enum class Sim_Lock { none, pin, puk };
    Sim_Lock sim_lock() const {
        if (m_options.pin.empty())
            return Sim_Lock::none;
        if (m_options.pin_tries <= 0)
            return Sim_Lock::puk;
        return m_options.pin_lock && !m_pin_entered ? Sim_Lock::pin : Sim_Lock::none;
    }
    // A PIN given for the card: right, or one try fewer.
    bool pin_given(const std::string& pin);
    // Whether a command over the locations first to last is answered late. The first one over
    // the location that is late once uses that up.
    bool answers_late(int first, int last);
    Outcome location_fault(int location) const;
    Outcome empty_location() const;
    // Some phones give a few refusals by number whatever AT+CMEE says (always_numbered).
    Outcome me_error(const Me_Error& error, bool always_numbered = false) const {
        return {Outcome::Kind::failed, always_numbered ? refusal_line(error, 1) : refusal(error)};
    }
    // An information line, and the command succeeds.
    static Outcome with_line(Phone_Answer& answer, std::string line) {
        answer.lines.push_back(std::move(line));
        return {};
    }

    Phonebook& m_book;
    Phone_Options& m_options;
    bool m_echo;
    // An echo setting that takes effect once `m_echo_lines_left` more command lines have come.
    std::optional<bool> m_echo_pending;
    int m_echo_lines_left = 0;
    int m_error_mode; // AT+CMEE: 0 plain ERROR, 1 numeric, 2 verbose
    std::string m_charset = "IRA";
    bool m_pin_entered = false;
    bool m_late_once_spent = false;
};

} // namespace corvane

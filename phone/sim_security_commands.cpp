// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the card's security and its own number: the PIN and the PUK (AT+CPIN), the
// tries left (AT+CPINR), the PIN lock (AT+CLCK="SC") and the subscriber's number (AT+CNUM).
#include "phone/command_interpreter.h"

#include "phone/argument_reader.h"
#include "phone/upper_case.h"

namespace corvane {

namespace {

// Answers the commands about the SIM's PIN, its lock and its own number from the card data in
// m_options, changing that data as a real card would. Each handler settles the command's form
// first, then reads the arguments, and touches the card only once they have been accepted.
// Entering a PIN and switching the lock both go through pin_given(), so they spend the same tries,
// and success in either sets m_pin_entered.
constexpr int pin_tries_new = 3;
constexpr int puk_tries = 10;

} // namespace

// A match restores the full 3 tries and a miss takes one away, so a call is never a mere check:
// callers rule out every other reason to refuse first.
bool Command_Interpreter::pin_given(const std::string& pin) {
    if (pin == m_options.pin) {
        m_options.pin_tries = pin_tries_new;
        return true;
    }
    --m_options.pin_tries;
    return false;
}

Command_Interpreter::Outcome Command_Interpreter::pin(Form form, std::string_view args,
                                                      Phone_Answer& answer) {
    if (form == Form::query) {
        switch (sim_lock()) {
        case Sim_Lock::puk:
            return with_line(answer, "+CPIN: SIM PUK");
        case Sim_Lock::pin:
            return with_line(answer, "+CPIN: SIM PIN");
        case Sim_Lock::none:
            break;
        }
        return with_line(answer, "+CPIN: READY");
    }
    if (form == Form::test)
        return {};
    if (form != Form::set)
        return me_error(me_errors::unknown);
    Argument_Reader reader(args);
    const auto given = reader.quoted();
    // A second argument is read only after a comma; without one, new_pin stays empty, and the
    // cases below tell a PIN from a PUK with a new PIN by that.
    const auto new_pin = reader.comma() ? reader.quoted() : std::nullopt;
    if (!given || !reader.at_end())
        return me_error(me_errors::unknown);
    switch (sim_lock()) {
    case Sim_Lock::puk:
        // The PUK sets a new PIN; a PIN alone is no answer to it.
        if (!new_pin)
            return me_error(me_errors::sim_puk_required);
        // A wrong PUK lowers no counter, in keeping with the constant 10 that AT+CPINR reports for
        // it.
        if (*given != m_options.puk)
            return me_error(me_errors::incorrect_password);
        m_options.pin = *new_pin;
        m_options.pin_tries = pin_tries_new;
        m_pin_entered = true;
        return {};
    case Sim_Lock::pin:
        // The second argument is tested first, so a PIN sent with a new PIN is refused without
        // costing a try.
        if (new_pin || !pin_given(*given))
            return me_error(me_errors::incorrect_password);
        m_pin_entered = true;
        return {};
    case Sim_Lock::none:
        break;
    }
    // Nothing waits for a PIN: the phone has no use for one now.
    return me_error(me_errors::not_allowed);
}

Command_Interpreter::Outcome Command_Interpreter::pin_tries(Form form, std::string_view args,
                                                            Phone_Answer& answer) {
    if (form == Form::test || form == Form::query)
        return form == Form::test ? Outcome{} : me_error(me_errors::unknown);
    // Stays empty for the form without arguments, which then lists both codes.
    std::optional<std::string> wanted;
    if (form == Form::set) {
        wanted = only_quoted(args);
        if (!wanted)
            return me_error(me_errors::unknown);
    }
    // A card without a PIN reports the full 3, whatever its counter holds.
    const int pin_left = m_options.pin.empty() ? pin_tries_new : m_options.pin_tries;
    const std::pair<const char*, std::string> codes[] = {
        {"SIM PIN", std::to_string(pin_left) + "," + std::to_string(pin_tries_new)},
        {"SIM PUK", std::to_string(puk_tries) + "," + std::to_string(puk_tries)},
    };
    // After one wrong PIN the first line reads "+CPINR: SIM PIN,2,3". A name that matches neither
    // code adds no line and is not an error.
    for (const auto& [code, tries] : codes)
        if (!wanted || upper(*wanted) == code)
            answer.lines.push_back(std::string("+CPINR: ") + code + "," + tries);
    return {};
}

Command_Interpreter::Outcome Command_Interpreter::facility_lock(Form form, std::string_view args,
                                                                Phone_Answer& answer) {
    if (form == Form::test)
        return with_line(answer, "+CLCK: (\"SC\")");
    if (form != Form::set)
        return me_error(me_errors::unknown);
    Argument_Reader reader(args);
    const auto facility = reader.quoted();
    // 0 unlock, 1 lock, 2 ask; -1 when no mode is given.
    const int mode = (reader.comma() ? reader.integer() : std::nullopt).value_or(-1);
    const auto password = reader.comma() ? reader.quoted() : std::nullopt;
    if (!facility || mode < 0 || mode > 2 || !reader.at_end())
        return me_error(me_errors::unknown);
    if (upper(*facility) != "SC")
        return me_error(me_errors::not_supported);
    // Comes before the mode is looked at, so even asking for the lock's state is refused while the
    // PUK is due.
    if (sim_lock() == Sim_Lock::puk)
        return me_error(me_errors::sim_puk_required);
    // Asking needs no password and spends no try. The lock shows as 1 only when the card has a PIN
    // and its lock is on.
    if (mode == 2)
        return with_line(answer, std::string("+CLCK: ") +
                                     (!m_options.pin.empty() && m_options.pin_lock ? "1" : "0"));
    if (m_options.pin.empty())
        return me_error(me_errors::not_allowed);
    // A missing password is refused before pin_given() runs and so costs nothing; a wrong one
    // costs a try.
    if (!password || !pin_given(*password))
        return me_error(me_errors::incorrect_password);
    // Only 0 and 1 are left here. The password was the PIN, so it also counts as entered.
    m_options.pin_lock = mode == 1;
    m_pin_entered = true;
    return {};
}

Command_Interpreter::Outcome Command_Interpreter::own_numbers(Form form, std::string_view,
                                                              Phone_Answer& answer) {
    if (form == Form::test)
        return {};
    if (form != Form::action)
        return me_error(me_errors::unknown);
    if (m_options.own_number.empty())
        return {};
    return with_line(answer, "+CNUM: \"\",\"" + m_options.own_number + "\"," +
                                 std::to_string(Phonebook::type_for(m_options.own_number)));
}

} // namespace corvane

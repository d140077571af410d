// SPDX-License-Identifier: GPL-3.0-or-later
// The extended commands this phone knows, and the answers of those that are not phonebook
// commands (those are in phonebook_commands.cpp).
#include "phone/command_interpreter.h"

#include "phone/argument_reader.h"
#include "phone/phone_identity.h"
#include "phone/sim_card.h"
#include "phone/upper_case.h"

#include <algorithm>
#include <array>

namespace corvane {

namespace {

// A phone in good health, on its home network.
constexpr char signal_quality[] = "+CSQ: 20,99";
// These texts are named arrays because a string literal cannot be passed as a template argument to
// report().
constexpr char registration[] = "+CREG: 0,1";
constexpr char network_operator[] = "+COPS: 0";

} // namespace

// Finds the command by its exact name and checks the card before the handler sees the form, so
// without a card even a "=?" test of a SIM command is refused. The handler's outcome goes back to
// run() unchanged.
Command_Interpreter::Outcome Command_Interpreter::extended(std::string_view name, Form form,
                                                           std::string_view args,
                                                           Phone_Answer& answer) {
    // Whether the command needs a card in the slot, and an unlocked one: a SIM that asks for its
    // PIN refuses it until the PIN is given.
    enum class Needs_Sim { no, inserted, yes };
    using C = Command_Interpreter;
    // One row of the table. All handlers share this signature so that one pointer type fits them,
    // which is why some leave a parameter unnamed.
    struct Command {
        std::string_view name;
        Needs_Sim needs_sim;
        Outcome (C::*handler)(Form, std::string_view, Phone_Answer&);
    };
    // +CPIN has to stay at inserted: with yes, a locked card would refuse the very command that
    // unlocks it. Two names may share a handler, as +CGMI and +GMI do.
    static constexpr Command commands[] = {
        {"+CPIN", Needs_Sim::inserted, &C::pin},
        {"+CPINR", Needs_Sim::inserted, &C::pin_tries},
        {"+CLCK", Needs_Sim::inserted, &C::facility_lock},
        {"+CNUM", Needs_Sim::yes, &C::own_numbers},
        {"+CCID", Needs_Sim::inserted, &C::card_identity},
        {"+CRSM", Needs_Sim::inserted, &C::sim_access},
        {"+CPBS", Needs_Sim::yes, &C::storage},
        {"+CPBR", Needs_Sim::yes, &C::read_entries},
        {"+CPBW", Needs_Sim::yes, &C::write_entry},
        {"+CPBF", Needs_Sim::yes, &C::find_entries},
        {"+CGMI", Needs_Sim::no, &C::identification<phone_manufacturer>},
        {"+GMI", Needs_Sim::no, &C::identification<phone_manufacturer>},
        {"+CGMM", Needs_Sim::no, &C::identification<phone_model>},
        {"+GMM", Needs_Sim::no, &C::identification<phone_model>},
        {"+CGMR", Needs_Sim::no, &C::identification<phone_revision>},
        {"+GMR", Needs_Sim::no, &C::identification<phone_revision>},
        {"+CGSN", Needs_Sim::no, &C::identification<phone_serial_number>},
        {"+GSN", Needs_Sim::no, &C::identification<phone_serial_number>},
        {"+CIMI", Needs_Sim::yes, &C::identification<subscriber_identity>},
        {"+CMEE", Needs_Sim::no, &C::error_mode},
        {"+CSCS", Needs_Sim::no, &C::character_set},
        {"+CFUN", Needs_Sim::no, &C::functionality},
        {"+CSQ", Needs_Sim::no, &C::report<Form::action, signal_quality>},
        {"+CREG", Needs_Sim::no, &C::report<Form::query, registration>},
        {"+COPS", Needs_Sim::no, &C::report<Form::query, network_operator>},
    };
    const auto command = std::ranges::find(commands, name, &Command::name);
    if (command == std::end(commands))
        return me_error(me_errors::unknown);
    // This comes before the lock tests because sim_lock() looks at the PIN settings alone and can
    // report a lock with no card in the slot.
    if (command->needs_sim != Needs_Sim::no && !m_options.sim_inserted)
        return me_error(me_errors::sim_not_inserted);
    // sim_lock() tests the tries before the entered PIN, so a card with a PIN set and no tries
    // left is refused here even if its PIN was accepted earlier.
    if (command->needs_sim == Needs_Sim::yes && sim_lock() == Sim_Lock::puk)
        return me_error(me_errors::sim_puk_required);
    if (command->needs_sim == Needs_Sim::yes && sim_lock() == Sim_Lock::pin)
        return me_error(me_errors::sim_pin_required);
    return (this->*command->handler)(form, args, answer);
}

Command_Interpreter::Outcome Command_Interpreter::card_identity(Form form, std::string_view,
                                                                Phone_Answer& answer) {
    // With the answer set to refused, the test form fails too, as if the phone did not know the
    // command.
    if (m_options.iccid_answer == Iccid_Answer::refused || form == Form::set || form == Form::query)
        return me_error(me_errors::unknown);
    if (form == Form::test)
        return {};
    switch (m_options.iccid_answer) {
    case Iccid_Answer::ccid:
        return with_line(answer, "+CCID: " + m_options.iccid);
    case Iccid_Answer::iccid:
        return with_line(answer, "+ICCID: " + m_options.iccid);
    case Iccid_Answer::bare:
    case Iccid_Answer::refused:
        break;
    }
    // Reached for the bare form, the number without a prefix; refused has already returned at the
    // top.
    return with_line(answer, m_options.iccid);
}

// Restricted SIM access: only the binary read of EF_ICCID (file 12258, 2FE2 in hexadecimal), the
// whole of its 10 bytes, is served; status words 144,0 are the card's "done".
Command_Interpreter::Outcome Command_Interpreter::sim_access(Form form, std::string_view args,
                                                             Phone_Answer& answer) {
    if (!m_options.sim_file_access || form == Form::action || form == Form::query)
        return me_error(me_errors::unknown);
    if (form == Form::test)
        return {};
    // Compared as text, not as numbers. run() has taken the blanks out, so "176, 12258, 0, 0, 10"
    // matches as well, but "176,12258,0,0,010" does not.
    if (args != "176,12258,0,0,10")
        return me_error(me_errors::not_supported);
    return with_line(answer, "+CRSM: 144,0,\"" + ef_iccid_hex(m_options.iccid) + "\"");
}

// Each text makes its own instance, so several table rows can share this body and still have
// handlers of the common signature. The text goes out alone, without the command's name in front.
template <const char* text>
Command_Interpreter::Outcome Command_Interpreter::identification(Form form, std::string_view,
                                                                 Phone_Answer& answer) {
    if (form == Form::test)
        return {};
    if (form != Form::action)
        return me_error(me_errors::unknown);
    return with_line(answer, text);
}

// Answers a single form and refuses the other three, the test form included: AT+CSQ gets its line
// and AT+CSQ? an error, while for AT+CREG it is the other way round.
template <Command_Interpreter::Form answered, const char* line>
Command_Interpreter::Outcome Command_Interpreter::report(Form form, std::string_view,
                                                         Phone_Answer& answer) {
    if (form != answered)
        return me_error(me_errors::unknown);
    return with_line(answer, line);
}

Command_Interpreter::Outcome Command_Interpreter::error_mode(Form form, std::string_view args,
                                                             Phone_Answer& answer) {
    if (form == Form::query)
        return with_line(answer, "+CMEE: " + std::to_string(m_error_mode));
    if (form == Form::test)
        return with_line(answer, "+CMEE: (0-2)");
    // AT+CMEE without a value acts as AT+CMEE=0.
    if (form == Form::action) {
        m_error_mode = 0;
        return {};
    }
    Argument_Reader reader(args);
    auto mode = reader.integer();
    // integer() accepts no sign, so only the upper limit needs a test. The end test refuses input
    // such as "1,1".
    if (!mode || *mode > 2 || !reader.at_end())
        return me_error(me_errors::unknown);
    // Holds from the next command on the same line: in AT+CMEE=2;+CMEE=9 the second command is
    // already refused in the verbose form.
    m_error_mode = *mode;
    return {};
}

Command_Interpreter::Outcome Command_Interpreter::character_set(Form form, std::string_view args,
                                                                Phone_Answer& answer) {
    // The test answer below spells out the same names, so a change to this list has to be made
    // there too.
    static constexpr std::array<const char*, 4> known{"GSM", "IRA", "8859-1", "UTF-8"};
    if (form == Form::query)
        return with_line(answer, "+CSCS: \"" + m_charset + "\"");
    if (form == Form::test)
        return with_line(answer, "+CSCS: (\"GSM\",\"IRA\",\"8859-1\",\"UTF-8\")");
    // The action form, an unquoted name and text after the closing quote all end up empty here and
    // get the unknown error.
    auto charset = form == Form::set ? only_quoted(args) : std::nullopt;
    if (!charset)
        return me_error(me_errors::unknown);
    // Names go out as they were stored, so only character sets that leave the letters as they
    // are can be honoured.
    for (const char* k : known)
        if (upper(*charset) == k) {
            // The listed spelling is stored, not the one received, so after "utf-8" the query
            // answers "UTF-8".
            m_charset = k;
            return {};
        }
    // A properly quoted name outside the list gets this separate error, and the character set in
    // use stays.
    return me_error(me_errors::not_supported);
}

Command_Interpreter::Outcome Command_Interpreter::functionality(Form form, std::string_view args,
                                                                Phone_Answer& answer) {
    if (form == Form::query)
        return with_line(answer, "+CFUN: 1");
    if (form == Form::test)
        return with_line(answer, "+CFUN: (0,1,4),(0,1)");
    if (form != Form::set)
        return me_error(me_errors::unknown);
    // The level is taken and changes nothing: the phone stays switched on.
    Argument_Reader reader(args);
    auto level = reader.integer();
    // Has to accept the same levels as the first list in the test answer: 0, 1 and 4.
    if (!level || (*level != 0 && *level != 1 && *level != 4))
        return me_error(me_errors::unknown);
    // The second number is optional, but a comma commits to it: "1" and "1,0" pass, "1," fails.
    if (reader.comma() && !reader.integer())
        return me_error(me_errors::unknown);
    // Catches what neither read took, such as a third parameter in "1,0,0" or the letter in "1x".
    if (!reader.at_end())
        return me_error(me_errors::unknown);
    return {};
}

} // namespace corvane

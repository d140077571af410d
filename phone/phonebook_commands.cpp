// SPDX-License-Identifier: GPL-3.0-or-later
// The phonebook commands: select the storage, read locations, write or delete one.
#include "phone/command_interpreter.h"

#include "phone/argument_reader.h"
#include "phone/entry_text.h"
#include "phone/upper_case.h"

#include <utility>

namespace corvane {

namespace {

// The test form of the read and write commands: the locations, the longest number and the longest
// name, with the write command's number types before the name.
std::string limits(int locations, std::string_view types) {
    // With 250 locations a read gives (1-250),40,18 and a write (1-250),40,(129,145,161),18, so
    // types must bring its own trailing comma.
    return "(1-" + std::to_string(locations) + ")," + std::to_string(Phonebook::number_length) +
           "," + std::string(types) + std::to_string(Phonebook::name_length);
}

// The arguments of a read: one location, or the first and the last of a range.
std::optional<std::pair<int, int>> locations_to_read(std::string_view args) {
    Argument_Reader reader(args);
    const auto first = reader.integer();
    // "5" gives 5 and 5, "5,9" gives 5 and 9, and "5," gives nothing, because a comma must be
    // followed by a number.
    const auto last = reader.comma() ? reader.integer() : first;
    if (!first || !last || !reader.at_end())
        return std::nullopt;
    return std::pair{*first, *last};
}

} // namespace

Command_Interpreter::Outcome Command_Interpreter::storage(Form form, std::string_view args,
                                                          Phone_Answer& answer) {
    // The query and test forms are answered before select_error is looked at, so they work even
    // when every select is refused.
    if (form == Form::query)
        return with_line(answer, "+CPBS: \"SM\"," + std::to_string(m_book.used()) + "," +
                                     std::to_string(m_options.locations));
    if (form == Form::test)
        return with_line(answer, "+CPBS: (\"SM\")");
    // Set before the checks below, so that a refused select comes late as well.
    if (form == Form::set)
        answer.late |= m_options.late_select;
    // A phone without a SIM refuses the select command.
    if (m_options.select_error)
        return me_error(me_errors::sim_not_inserted);
    if (form != Form::set)
        return me_error(me_errors::unknown);
    auto name = only_quoted(args);
    if (!name)
        return me_error(me_errors::unknown);
    // The SIM phonebook is the only storage this phone has.
    if (upper(*name) != "SM")
        return me_error(me_errors::not_allowed);
    return {};
}

// Settles the checks that can refuse the whole command first and adds lines only after them, so a
// refusal carries no entries.
Command_Interpreter::Outcome Command_Interpreter::read_entries(Form form, std::string_view args,
                                                               Phone_Answer& answer) {
    if (form == Form::test)
        return with_line(answer, "+CPBR: " + limits(m_options.locations, ""));
    // A form other than set ends up like malformed arguments: no range, answered as unknown.
    const auto range = form == Form::set ? locations_to_read(args) : std::nullopt;
    if (!range)
        return me_error(me_errors::unknown);
    const auto [first, last] = *range;
    // Comes before the range check, so a refused range can be late too and can use up the one late
    // answer.
    answer.late |= answers_late(first, last);
    if (!on_sim(first) || !on_sim(last) || last < first)
        return me_error(me_errors::invalid_index);
    // One misbehaving location spoils the whole range: with fault_location 5, a read of 1 to 10
    // gives the fault and none of the entries.
    for (int location = first; location <= last; ++location)
        if (location == m_options.fault_location && m_options.fault != Location_Fault::none)
            return location_fault(location);
    // Empty locations within a range are passed over; only a range with no entry at all gets the
    // empty answer.
    std::size_t found = 0;
    for (int location = first; location <= last; ++location)
        if (const Phonebook_Entry* entry = m_book.find(location)) {
            answer.lines.push_back("+CPBR: " + format_entry(location, *entry));
            ++found;
        }
    if (found == 0)
        return empty_location();
    return {};
}

// Stores, replaces or deletes one entry. Lateness, location and fault are settled from the
// location alone, before the entry is judged, and the book changes only after every check has
// passed.
Command_Interpreter::Outcome Command_Interpreter::write_entry(Form form, std::string_view args,
                                                              Phone_Answer& answer) {
    if (form == Form::test)
        return with_line(answer, "+CPBW: " + limits(m_options.locations, "(129,145,161),"));
    if (form != Form::set)
        return me_error(me_errors::unknown);
    Parsed_Entry parsed = parse_entry(args);
    // The location is answered for before the rest of the command is looked at.
    std::optional<int> location = parsed.location;
    if (location)
        answer.late |= answers_late(*location, *location);
    if (location && !on_sim(*location))
        return me_error(me_errors::invalid_index);
    // For a location without a fault the outcome is ok, and the write goes on.
    if (location)
        if (Outcome fault = location_fault(*location); fault.kind != Outcome::Kind::ok)
            return fault;
    if (!parsed.entry) {
        // A location alone deletes what it holds.
        Argument_Reader reader(args);
        // "5" is no whole entry for parse_entry(), but here it is an integer with nothing behind
        // it, so it deletes 5. Text such as 5,"12 does not end after the integer and is refused.
        // An integer read here was also read by parse_entry(), so location is set below.
        if (!reader.integer() || !reader.at_end())
            return me_error(me_errors::unknown);
        m_book.erase(*location);
        return {};
    }
    Phonebook_Entry& entry = *parsed.entry;
    // Noted now, because location is filled in further down.
    const bool to_first_free = !location;
    // With the option on, 5,"" deletes location 5; without a location there is nothing to delete,
    // and the empty entry is stored like any other.
    if (m_options.empty_number_deletes && !to_first_free && entry.number.empty() &&
        entry.name.empty()) {
        m_book.erase(*location);
        return {};
    }
    if (Phonebook::refusal(entry)) {
        // refusal() gives only words, so the rules are tried again to pick the error number. The
        // order decides when several are broken: a number of 41 characters with a name of 19 is
        // answered with 26, not 24.
        if (entry.number.size() > Phonebook::number_length)
            return me_error(me_errors::dial_string_too_long);
        if (entry.name.size() > Phonebook::name_length)
            return me_error(me_errors::text_too_long);
        if (entry.type < 128 || entry.type > 255)
            return me_error(me_errors::unknown);
        // What is left is a forbidden character, in the number or in the name.
        return me_error(me_errors::invalid_dial_characters);
    }
    // first_free() counts to 250 even for a smaller SIM: with 100 locations, all taken, it gives
    // 101, which is past the SIM and so means the memory is full.
    if (to_first_free) {
        location = m_book.first_free();
        if (!location || !on_sim(*location))
            return me_error(me_errors::memory_full);
    }
    m_book.store(*location, std::move(entry));
    return {};
}

// A search by name: the entries whose name begins with the text, case aside; none found is
// answered as a read of an empty location is.
Command_Interpreter::Outcome Command_Interpreter::find_entries(Form form, std::string_view args,
                                                               Phone_Answer& answer) {
    if (form == Form::test)
        return with_line(answer, "+CPBF: " + std::to_string(Phonebook::number_length) + "," +
                                     std::to_string(Phonebook::name_length));
    const auto text = form == Form::set ? only_quoted(args) : std::nullopt;
    if (!text)
        return me_error(me_errors::unknown);
    if (text->size() > Phonebook::name_length)
        return me_error(me_errors::text_too_long);
    // Both sides go through upper(), so "an" finds "Anna". An empty text begins every name and so
    // lists all entries on the SIM.
    const std::string wanted = upper(*text);
    std::size_t found = 0;
    // The map is ordered, so the lines come by rising location.
    for (const auto& [location, entry] : m_book.entries())
        if (on_sim(location) && upper(entry.name).starts_with(wanted)) {
            answer.lines.push_back("+CPBF: " + format_entry(location, entry));
            ++found;
        }
    if (found == 0)
        return empty_location();
    return {};
}

// Has a side effect: the first range that covers late_once_location spends the one late answer. It
// must therefore be called once per command, and its result kept with |=.
bool Command_Interpreter::answers_late(int first, int last) {
    const auto covers = [&](int location) { return first <= location && location <= last; };
    // Zero has to be ruled out by itself, since ranges arrive here unchecked and one such as 0 to
    // 5 would cover it.
    if (m_options.late_once_location != 0 && !m_late_once_spent &&
        covers(m_options.late_once_location)) {
        m_late_once_spent = true;
        return true;
    }
    // late_location is never used up: every command that covers it is late.
    return m_options.late_location != 0 && covers(m_options.late_location);
}

Command_Interpreter::Outcome Command_Interpreter::location_fault(int location) const {
    if (location != m_options.fault_location || m_options.fault == Location_Fault::none)
        return {};
    // Checked before the error answer, as silence must leave no result line.
    if (m_options.fault == Location_Fault::silence)
        return {Outcome::Kind::silent, ""};
    // The flag asks for the numbered form whatever the error mode; without it the mode decides.
    return me_error(me_errors::unknown, m_options.fault == Location_Fault::cme_100);
}

// Shared by reading and searching, so both answer alike when nothing is found.
Command_Interpreter::Outcome Command_Interpreter::empty_location() const {
    if (m_options.empty_location == Empty_Location_Answer::ok_alone)
        return {};
    return me_error(me_errors::not_found,
                    m_options.empty_location == Empty_Location_Answer::cme_not_found);
}

} // namespace corvane

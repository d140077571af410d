// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/entry_text.h"

#include "phone/argument_reader.h"

namespace corvane {

// Turns an entry's text into its fields and back. parse_entry() takes the parts from left to right
// with one reader and fills parsed as it goes, so a fault still returns the location read before
// it.
Parsed_Entry parse_entry(std::string_view text) {
    Parsed_Entry parsed;
    const auto fault = [&parsed](const char* expected) {
        parsed.fault = expected;
        return parsed;
    };
    Argument_Reader reader(text);
    parsed.location = reader.integer();
    // A text such as ,"112" goes on without a location; other text with no integer in front stops
    // here.
    if (!parsed.location && !text.starts_with(','))
        return fault("expected a location");
    Phonebook_Entry entry;
    auto number = reader.comma() ? reader.quoted() : std::nullopt;
    if (!number)
        return fault("expected a quoted number after the location");
    entry.number = *number;
    // Stands only when no type follows: "+49" gets 145, "49" gets 129.
    entry.type = Phonebook::type_for(entry.number);
    if (reader.comma()) {
        auto type = reader.integer();
        if (!type)
            return fault("expected a number type after the number");
        entry.type = *type;
        if (reader.comma()) {
            auto name = reader.quoted();
            if (!name)
                return fault("expected a quoted name after the type");
            entry.name = *name;
        }
    }
    if (!reader.at_end())
        return fault("unexpected text at the end of the line");
    // Set last, so a fault is never returned together with an entry.
    parsed.entry = std::move(entry);
    return parsed;
}

std::string format_entry(int location, const Phonebook_Entry& entry) {
    return std::to_string(location) + ",\"" + entry.number + "\"," + std::to_string(entry.type) +
           ",\"" + entry.name + "\"";
}

} // namespace corvane

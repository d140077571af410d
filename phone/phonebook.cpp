// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/phonebook.h"

namespace corvane {

// Keeps the entries in a map ordered by location and holds the rules for what may go in. store()
// checks neither the location nor the entry, so callers run refusal() and their own location check
// first. refusal() names the first rule broken, in the order number, type, name.
std::optional<std::string> Phonebook::refusal(const Phonebook_Entry& entry) {
    if (entry.number.size() > number_length)
        return "number longer than " + std::to_string(number_length) + " characters";
    for (std::size_t i = 0; i < entry.number.size(); ++i) {
        const char c = entry.number[i];
        const bool dial_char = (c >= '0' && c <= '9') || c == '*' || c == '#' || c == 'p' ||
                               c == 'P' || c == 'w' || c == 'W' || c == ',';
        // "+4912" passes and "49+12" does not; an empty number passes too.
        if (!dial_char && !(c == '+' && i == 0))
            return "character not allowed in a number";
    }
    if (entry.type < 128 || entry.type > 255)
        return "number type outside 128 to 255";
    if (entry.name.size() > name_length)
        return "name longer than " + std::to_string(name_length) + " characters";
    // format_entry() writes the name between quotes without escaping, so these would break the
    // line.
    for (char c : entry.name)
        if (c == '"' || c == '\r' || c == '\n' || c == '\0')
            return "character not allowed in a name";
    return std::nullopt;
}

int Phonebook::type_for(std::string_view number) {
    return number.starts_with('+') ? 145 : 129;
}

const Phonebook_Entry* Phonebook::find(int location) const {
    auto it = m_entries.find(location);
    return it == m_entries.end() ? nullptr : &it->second;
}

void Phonebook::store(int location, Phonebook_Entry entry) {
    // Replaces whatever the location held.
    m_entries.insert_or_assign(location, std::move(entry));
}

void Phonebook::erase(int location) {
    m_entries.erase(location);
}

// The lowest gap: with 1, 2 and 4 taken it gives 3. It searches up to last_location, whatever
// smaller size the phone's options set.
std::optional<int> Phonebook::first_free() const {
    for (int location = first_location; location <= last_location; ++location)
        if (!m_entries.contains(location))
            return location;
    return std::nullopt;
}

} // namespace corvane

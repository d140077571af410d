// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct Phonebook_Entry {
    std::string number;
    int type = 129;
    std::string name;
    friend bool operator==(const Phonebook_Entry&, const Phonebook_Entry&) = default;
};

// The SIM phonebook: locations 1 to 250, each empty or holding one entry.
class Phonebook {
public:
    static constexpr int first_location = 1;
    static constexpr int last_location = 250;
    static constexpr std::size_t number_length = 40;
    static constexpr std::size_t name_length = 18;

    static bool valid_location(int location) {
        return location >= first_location && location <= last_location;
    }
    // What a SIM would refuse to store; nullopt when the entry can be stored.
    static std::optional<std::string> refusal(const Phonebook_Entry& entry);
    // 145 (international) for a number that starts with '+', 129 otherwise.
    static int type_for(std::string_view number);

    const Phonebook_Entry* find(int location) const;
    void store(int location, Phonebook_Entry entry);
    void erase(int location);
    std::optional<int> first_free() const;
    std::size_t used() const { return m_entries.size(); }
    const std::map<int, Phonebook_Entry>& entries() const { return m_entries; }
    friend bool operator==(const Phonebook&, const Phonebook&) = default;

private:
    std::map<int, Phonebook_Entry> m_entries;
};

} // namespace corvane

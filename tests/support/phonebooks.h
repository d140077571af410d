// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/entry_table.h"
#include "phone/phonebook.h"

#include <string>
#include <vector>

namespace corvane::test_support {

// A phonebook holding `numbers` from entry `first` on, each with the national type 129 and no
// name. An empty text is stored as an empty number, or with `empty_is_unused` leaves its
// location unused.
inline Phonebook phonebook_of(const std::vector<std::string>& numbers, int first = first_entry,
                              bool empty_is_unused = false) {
    Phonebook book;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (!empty_is_unused || !numbers[i].empty())
            book.store(first + static_cast<int>(i), {numbers[i], 129, ""});
    return book;
}

// The numbers the phonebook holds at `first` to `last`; "<none>" for an unused location.
inline std::vector<std::string> numbers_in(const Phonebook& book, int first = first_entry,
                                           int last = last_entry) {
    std::vector<std::string> numbers;
    for (int n = first; n <= last; ++n)
        numbers.push_back(book.find(n) ? book.find(n)->number : "<none>");
    return numbers;
}

} // namespace corvane::test_support

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/link/pty_phone.h"
#include "tests/support/phonebooks.h"
#include "tests/support/programmer.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test_support;

// A phone's numbers that the rules leave as they are, each of them, so that reading one never
// changes an entry not yet read.
inline const std::vector<std::string> stable_numbers{
    "111111111", "222222222", "333",      "444",      "5555",     "0",
    "77",        "88",        "11100000", "00000000", "00000001", "00000001",
    "11110000",  "00000010",  "00000100", "00001000"};

// What an operation that handled its first `done` entries leaves: a read has set those fields
// from `read_values`, a write has stored those fields on the phone, an erase has deleted those
// locations; nothing else has changed.
inline void expect_first_entries_done(const Programmer& program, const Phonebook& book, Op op,
                                      int done, const std::vector<std::string>& fields_before,
                                      const std::vector<std::string>& phone_before,
                                      const std::vector<std::string>& read_values) {
    std::vector<std::string> fields = fields_before, phone = phone_before;
    for (int i = 0; i < done; ++i) {
        if (op == Op::read)
            fields[i] = read_values[i];
        if (op == Op::write)
            phone[i] = fields_before[i];
        if (op == Op::erase)
            phone[i] = "<none>";
    }
    EXPECT_EQ(program.entries(), fields);
    EXPECT_EQ(numbers_in(book), phone);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Write SIM refuses a record with an entry that cannot be sent before the SIM is touched.
#include "tests/link/programmer_fixture.h"

#include "link/sendable_record.h"
#include "model/error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvane;
using namespace std::string_literals;

namespace {

std::uint64_t bytes_the_phone_got(Pty_Phone& phone) {
    return phone.with_phone([](Simulated_Phone& p) { return p.bytes_received(); });
}

} // namespace

TEST(Whole_Record, an_entry_that_cannot_be_sent_anywhere_in_the_record_leaves_the_sim_untouched) {
    // Not digits, so that the numeric rules of entries 86 to 88 keep the text as it is.
    const std::string too_long(phonebook_number_limit + 1, '#');
    const std::string too_long_reason =
        "it holds 41 characters, more than the 40 a phonebook number can hold";
    struct Case {
        int entry;
        std::string value;
        std::string reason;
    };
    // First, middle and last entry that can hold such a text: the rules of the flag words (89 to
    // 96) leave only '0' and '1' in them.
    const Case cases[] = {
        {81, "1\x1b[2J", "its character 2 is the control byte 27"},
        {85, "2\"", "its character 2 is a double quote"},
        {81,
         "1\x9b"
         "2J",
         "its character 2 is the control byte 155"},
        {85, "\x80", "its character 1 is the control byte 128"},
        {88, "3\x9f", "its character 2 is the control byte 159"},
        {88, "3\r\nAT", "its character 2 is the control byte 13"},
        {81, too_long, too_long_reason},
        {85, too_long, too_long_reason},
        {88, too_long, too_long_reason},
    };
    const Phonebook before = phonebook_of(std::vector<std::string>(16, "1"));
    for (const Case& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.entry) + ": " + c.reason);
        Pty_Phone phone({}, before);
        Programmer program(phone);
        program.form.assign(c.entry, c.value);
        if (c.entry != 88) // a later entry that cannot be sent either is not the one named
            program.form.assign(88, "\x01");
        const Operation_Outcome outcome = program.operations.Write_SIM();
        EXPECT_EQ(outcome.kind, Operation_Outcome::Kind::refused);
        EXPECT_EQ(outcome.reason, "Entry " + std::to_string(c.entry) +
                                      " cannot be sent to the phone: " + c.reason +
                                      "; nothing was written to the SIM");
        EXPECT_EQ(bytes_the_phone_got(phone), 0u);
        EXPECT_EQ(phone.phonebook(), before);
        EXPECT_TRUE(program.view.calls.empty()) << "the operation did not start";
    }
}

TEST(Whole_Record, a_number_of_the_longest_length_a_phonebook_keeps_is_written) {
    Pty_Phone phone;
    Programmer program(phone);
    const std::string longest(phonebook_number_limit, '7');
    program.form.assign(84, longest);
    program.operations.Write_SIM();
    EXPECT_EQ(program.view.status, "Writing OK");
    EXPECT_EQ(phone.phonebook().find(84)->number, longest);
}

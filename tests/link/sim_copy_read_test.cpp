// SPDX-License-Identifier: GPL-3.0-or-later
// Read SIM into a copy, as the first step of a Write or Erase that keeps a backup.
#include "link/sim_copy_read.h"
#include "tests/link/programmer_fixture.h"

#include <gtest/gtest.h>

namespace {

// Reads the SIM into a separate Config_Record through read_sim_copy and checks that the program's
// own fields stay untouched. Success leaves the buttons disabled and makes no beep, since a
// further step follows; failure ends with a beep and the buttons enabled again.
const std::vector<std::string> numbers{"612345678", "698765432", "",         "555",
                                       "4711",      "30",        "600",      "255",
                                       "11110011",  "00000101",  "00000011", "00000011",
                                       "11111111",  "00000000",  "10000001", "01111110"};

// Collects the entries from first_entry to last_entry in order, so that they line up with the
// numbers the phone was given.
std::vector<std::string> entries_of(const Config_Record& record) {
    std::vector<std::string> all;
    for (int n = first_entry; n <= last_entry; ++n)
        all.push_back(record.entry(n));
    return all;
}

} // namespace

TEST(Sim_Copy_Read, fills_only_the_copy_and_ends_without_its_beep_or_enabled_buttons) {
    Pty_Phone phone({}, phonebook_of(numbers));
    Programmer program(phone);
    // Taken before the read, to compare with the fields afterwards.
    const auto fields = program.entries();
    Config_Record copy(program.view);

    EXPECT_TRUE(read_sim_copy(program.link.exchange(), program.pump, copy, program.view).ok());
    // The entries as the SIM holds them: no change rule runs in a copy.
    EXPECT_EQ(entries_of(copy), numbers);
    EXPECT_EQ(program.entries(), fields);
    EXPECT_EQ(program.view.calls,
              (std::vector<std::string>{"disable read", "disable write", "disable erase",
                                        "status Reading", "status Reading OK"}));
    // Sixteen entries are read and the progress ends at 15, one less than their count.
    EXPECT_EQ(program.view.progress, 15);
}

TEST(Sim_Copy_Read, a_failure_ends_as_a_failed_read_sim_does) {
    Phone_Options options;
    options.fault_location = 85;
    options.fault = Location_Fault::error;
    Pty_Phone phone(options, phonebook_of(numbers));
    Programmer program(phone);
    Config_Record copy(program.view);

    EXPECT_FALSE(read_sim_copy(program.link.exchange(), program.pump, copy, program.view).ok());
    EXPECT_EQ(program.view.status, "Phone error");
    // Only the last four calls matter here: the beep comes first, then write, read and erase are
    // enabled in that order.
    const std::vector<std::string> end(program.view.calls.end() - 4, program.view.calls.end());
    EXPECT_EQ(end,
              (std::vector<std::string>{"beep", "enable write", "enable read", "enable erase"}));
    EXPECT_EQ(program.view.beeps, 1);
}

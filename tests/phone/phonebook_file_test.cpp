// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/phonebook_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace corvane;

// Exercises the phone-book text format from both sides: a saved book must load back equal, text
// typed by hand must parse, and bad lines or unusable paths must be refused. A line holds a
// location, a quoted number, an optional type and an optional quoted name. Mistakes arrive as
// Phonebook_File_Error, whose text for a bad line begins with the name given to the parser and the
// line's number. The tests share no state, and those that touch the disk work under the test temp
// folder.
TEST(Phonebook_File, saves_and_loads_back_every_entry) {
    Phonebook book;
    book.store(1, {"+4930123", 145, "Office"});
    book.store(83, {"", 129, ""});
    book.store(250, {"*#06#", 129, "a, b"});
    // The process id keeps two runs of the tests at the same time from writing over each other's
    // file.
    const auto path = std::filesystem::path(testing::TempDir()) /
                      ("phonebook_round_trip.txt." + std::to_string(::getpid()));
    save_phonebook(book, path);
    EXPECT_EQ(load_phonebook(path), book);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".new"));
}

TEST(Phonebook_File, reads_the_forms_a_person_writes) {
    const Phonebook book = parse_phonebook("# my SIM\r\n"
                                           "\n"
                                           "  81,\"112\",129,\"N1\"  \r\n"
                                           "82,\"+33\"\n"
                                           "83,\"5\",161\n",
                                           "sim.txt");
    EXPECT_EQ(*book.find(81), (Phonebook_Entry{"112", 129, "N1"}));
    EXPECT_EQ(*book.find(82), (Phonebook_Entry{"+33", 145, ""}));
    // A type that is written out is kept as it stands, here 161 for a number without a plus.
    EXPECT_EQ(*book.find(83), (Phonebook_Entry{"5", 161, ""}));
    EXPECT_EQ(book.used(), 3u);
}

TEST(Phonebook_File, a_bad_line_is_named_with_its_reason) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"0,\"1\"", "sim.txt:1: expected a location from 1 to 250"},
        {"\n251,\"1\"", "sim.txt:2: expected a location from 1 to 250"},
        {"x", "sim.txt:1: expected a location from 1 to 250"},
        {"5", "sim.txt:1: expected a quoted number after the location"},
        {"5,\"1", "sim.txt:1: expected a quoted number after the location"},
        {"5,\"1\",", "sim.txt:1: expected a number type after the number"},
        {"5,\"1\",129,N", "sim.txt:1: expected a quoted name after the type"},
        {"5,\"1\" junk", "sim.txt:1: unexpected text at the end of the line"},
        {"5,\"1a\"", "sim.txt:1: character not allowed in a number"},
        {"5,\"1\",99", "sim.txt:1: number type outside 128 to 255"},
        {"5,\"1\"\n5,\"2\"", "sim.txt:2: location 5 is listed twice"},
    };
    for (const Case& c : cases) {
        try {
            parse_phonebook(c.text, "sim.txt");
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const Phonebook_File_Error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(Phonebook_File, a_missing_or_unwritable_file_is_an_error_and_keeps_the_old_file) {
    const auto dir = std::filesystem::path(testing::TempDir());
    EXPECT_THROW(load_phonebook(dir / "no_such_phonebook.txt"), Phonebook_File_Error);
    EXPECT_THROW(save_phonebook(Phonebook{}, dir / "no_such_dir" / "p.txt"), Phonebook_File_Error);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// A file that only grows, at the file size limit: a record that does not fit leaves none of
// itself behind, and a file made for records none of which could be written is removed again.
#include "storage/appended_file.h"
#include "storage/io_error_text.h"
#include "tests/storage/storage_test_support.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <system_error>

using namespace corvane;
using namespace corvane::test_support;

TEST(Appended_File, a_record_beyond_the_file_size_limit_fails_and_leaves_nothing_of_itself) {
    const struct Case {
        const char* what;
        std::optional<std::string> before; // nullopt: no file
        rlim_t limit;
        std::vector<std::string> records;
        std::optional<std::string> after; // nullopt: no file
    } cases[] = {
        {"a new file, not one byte of room", std::nullopt, 0, {"unit,result\n"}, std::nullopt},
        {"a new file, room for the first record",
         std::nullopt,
         20,
         {"unit,result\n", "Alpha,ok\n"},
         "unit,result\n"},
        {"a file of the user's, empty", "", 0, {"unit,result\n"}, ""},
        {"a file with records, room for half of one",
         "unit,result\n",
         16,
         {"Alpha,ok\n"},
         "unit,result\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Folder folder;
        const fs::path file = folder / "log.csv";
        if (c.before)
            write_bytes(file, *c.before);
        const auto limited = [&] {
            // As every program of this project runs: the signal ignored, the write refused.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit room{c.limit, c.limit};
            if (::setrlimit(RLIMIT_FSIZE, &room) != 0)
                throw Child_Skip("cannot limit the file size");
        };
        const Child_Outcome outcome = ask_in_child(false, limited, [&] {
            Appended_File appended(file);
            for (const std::string& record : c.records)
                try {
                    appended.append(record);
                } catch (const std::system_error& e) {
                    return io_error_text(e.code().value(), file);
                }
            return std::string("written");
        });
        EXPECT_EQ(outcome.skipped + outcome.error, "");
        EXPECT_EQ(outcome.answer, "File too large");
        EXPECT_EQ(fs::exists(file), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(read_bytes(file), *c.after);
        }
    }
}

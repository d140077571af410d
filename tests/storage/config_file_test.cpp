// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/config_record.h"
#include "model/entry_table.h"
#include "model/main_form_model.h"
#include "storage/config_file.h"
#include "storage/in_place_write.h"
#include "storage/posix_file.h"
#include "tests/storage/storage_test_support.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;

namespace {

using Texts = std::array<std::string, entry_count>;

// The texts of tests/fixtures/config/full.sim, entry 81 first.
const Texts full_texts{"601111111", "602222222", "",         "604444444", "1234567",  "100",
                       "15",        "2",         "10000001", "00000001",  "01000000", "00000000",
                       "00001111",  "00000010",  "00000100", "00001000"};

// Entry numbers start at first_entry, while array slots start at 0, so entry 81 goes to slot 0 and
// entry 96 to slot 15. Both loops over entries below use the same shift.
Texts entries_of(const Config_Record& record) {
    Texts texts;
    for (int n = first_entry; n <= last_entry; ++n)
        texts[n - first_entry] = record.entry(n);
    return texts;
}

// What the entries hold after the given lines were assigned in entry order, the empty text for
// each missing line: what a load of a file with those lines must give.
Texts assigned(const std::vector<std::string>& lines) {
    // The expected texts go through a record of their own instead of being the raw lines, so
    // whatever assign does to a text happens on both sides of the comparison.
    Recording_Sink sink;
    Config_Record record(sink);
    for (int n = first_entry; n <= last_entry; ++n) {
        // With ten lines, i is 10 at entry 91, so entries 91 to 96 are assigned the empty text.
        // Lines after the sixteenth are never looked at.
        std::size_t i = n - first_entry;
        record.assign(n, i < lines.size() ? lines[i] : "");
    }
    return entries_of(record);
}

// Gives back what the record holds afterwards, not what was passed in, so a caller can check that
// no text was reshaped on its way into the record.
Texts set_to(Config_Record& record, const Texts& texts) {
    for (int n = first_entry; n <= last_entry; ++n)
        record.assign(n, texts[n - first_entry]);
    return entries_of(record);
}

// `count` must not exceed the sixteen texts of the array, as the end of the range is computed
// without a check.
std::vector<std::string> first(std::size_t count, const Texts& texts) {
    return {texts.begin(), texts.begin() + count};
}

// The last line gets its CR LF like the others, so sixteen lines give sixteen line ends, and an
// empty list gives an empty file.
std::string file_of(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// A load or a save that must fail with `message`.
struct Failing_Case {
    // Goes into the trace of the failing check, because every row runs through the same lines of
    // the test.
    const char* what;
    fs::path file;
    // True runs a load and false a save. The file is the source of the one and the target of the
    // other.
    bool load;
    // Compared with the whole text of the error, so a change of wording in the storage code has to
    // be made here too.
    std::string message;

    // Lets the error escape, so that a test can catch it in its own process or have it carried out
    // of a child process.
    void run(Config_Record& record) const {
        load ? load_config_file(record, file) : save_config_file(record, file);
    }
};

} // namespace

// The file exists beforehand with other contents, so this covers replacing a file, not creating
// one. The final look at the folder shows that no temporary file stays beside it.
TEST(Config_File, save_writes_sixteen_crlf_lines_in_entry_order) {
    Temp_Folder folder;
    Recording_Sink sink;
    Config_Record record(sink);
    set_to(record, full_texts);
    write_bytes(folder / "unit.sim", "an older, longer file that is replaced without a question\n");

    save_config_file(record, folder / "unit.sim");

    EXPECT_EQ(read_bytes(folder / "unit.sim"), read_bytes(fixture("config/full.sim")));
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"unit.sim"});
}

TEST(Config_File, every_byte_but_the_line_ends_and_ctrl_z_survives_a_save_and_a_load) {
    // Byte 26 ends the file when it is read, so it cannot come back.
    std::string bytes;
    // NUL is left out by starting at 1, and the three skipped bytes would end the line or the
    // file. That leaves 252 different bytes.
    for (int b = 1; b <= 255; ++b)
        if (b != '\r' && b != '\n' && b != 26)
            bytes += static_cast<char>(b);
    Texts texts = full_texts;
    // The 252 bytes are cut into slices of 252 / 5 + 1 = 51 that start at 0, 50, 100, 151 and 201.
    // The last one ends exactly at 252, so the rounding loses no byte; some neighbours share one.
    for (int i = 0; i < 5; ++i) // the entries without a mask that would reshape the text
        texts[i] = bytes.substr(i * bytes.size() / 5, bytes.size() / 5 + 1);
    Temp_Folder folder;
    Recording_Sink sink;
    Config_Record saved(sink);
    // If an entry reshaped its text here, the comparisons below would no longer cover all bytes,
    // so the test stops at once.
    ASSERT_EQ(set_to(saved, texts), texts);

    save_config_file(saved, folder / "bytes.sim");
    Config_Record loaded(sink);
    load_config_file(loaded, folder / "bytes.sim");

    // The raw file is checked as well as the loaded record, since a save and a load that made
    // matching mistakes would still agree with each other.
    EXPECT_EQ(read_bytes(folder / "bytes.sim"), file_of({texts.begin(), texts.end()}));
    EXPECT_EQ(entries_of(loaded), texts);
    EXPECT_TRUE(sink.errors.empty());
}

TEST(Config_File, a_value_the_file_cannot_keep_is_never_saved_and_the_old_file_stays) {
    struct Case {
        int entry;
        std::string value;
        std::string reason;
    };
    // The value for entry 81 is written as two literals because the digit 1 right after \x1a would
    // be read as part of the escape. Positions in the messages count from one: in "12\r34" the CR
    // has index 2 and is reported as character 3.
    const Case cases[] = {
        {81,
         "61\x1a"
         "1",
         "its character 3 is byte 26 (Ctrl-Z)"},
        {85, "12\r34", "its character 3 is a CR"},
        {88, "5\n", "its character 2 is an LF"},
    };
    const std::string previous = read_bytes(fixture("config/full.sim"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Temp_Folder folder;
        write_bytes(folder / "unit.sim", previous);
        Recording_Sink sink;
        Config_Record record(sink);
        // Only this one entry is given a value the file cannot hold, so the message has to name
        // exactly this entry.
        record.assign(c.entry, c.value);
        try {
            save_config_file(record, folder / "unit.sim");
            // Records the failure without leaving the loop, so the checks on the file and the
            // folder still run when no error was thrown.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Entry " + std::to_string(c.entry) +
                                                 " cannot be saved: " + c.reason +
                                                 ", which a *.sim file cannot keep; the file was "
                                                 "not changed");
        }
        EXPECT_EQ(read_bytes(folder / "unit.sim"), previous);
        EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"unit.sim"});
    }
}

TEST(Config_File, a_load_assigns_each_line_to_its_entry_whatever_the_file_looks_like) {
    // 1 << 20 is 1,048,576 characters. The short lines before and after it show that a line of
    // this length neither is cut nor shifts the lines that follow.
    const std::string long_line(1 << 20, '7');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Each row pairs the bytes of a file with the lines they must be read as. Only a CR directly
    // before an LF belongs to the line end: "1\r2\r\n" gives "1\r2", and "\r\r\n" gives a line
    // holding a single CR. Of twenty lines the first sixteen count, and the rest are dropped
    // without an error.
    const Case cases[] = {
        {"sixteen lines", read_bytes(fixture("config/full.sim")), first(16, full_texts)},
        {"ten lines", read_bytes(fixture("config/ten_lines.sim")), first(10, full_texts)},
        {"an empty file", read_bytes(fixture("config/empty.sim")), {}},
        {"twenty lines", read_bytes(fixture("config/twenty_lines.sim")), first(16, full_texts)},
        {"LF line ends", read_bytes(fixture("config/lf_only.sim")), first(16, full_texts)},
        {"no final line end", read_bytes(fixture("config/no_final_line_end.sim")),
         first(16, full_texts)},
        {"Ctrl-Z in line 7", read_bytes(fixture("config/ctrl_z.sim")),
         [] {
             // Reading stops at the Ctrl-Z: the seventh line, for entry 87, keeps the text in
             // front of it, and entries 88 to 96 get the empty text.
             auto lines = first(7, full_texts);
             lines[6] = "15";
             return lines;
         }()},
        {"NUL bytes",
         read_bytes(fixture("config/nul_bytes.sim")),
         {std::string("60\0"
                      "11111",
                      8),
          std::string(1, '\0'), "", "",
          std::string("12\0"
                      "34",
                      5)}},
        {"a lone CR inside a line", "1\r2\r\n\r\r\n", {"1\r2", "\r"}},
        {"a line of a megabyte", "1\r\n" + long_line + "\r\n3\r\n", {"1", long_line, "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Folder folder;
        write_bytes(folder / "in.sim", c.bytes);
        Recording_Sink sink;
        Config_Record record(sink);

        load_config_file(record, folder / "in.sim");

        EXPECT_EQ(entries_of(record), assigned(c.lines));
        // A load only reads: odd line ends or surplus lines are not tidied up in the file.
        EXPECT_EQ(read_bytes(folder / "in.sim"), c.bytes);
    }
}

TEST(Config_File, each_line_is_assigned_after_the_rules_of_the_entries_before_it_ran) {
    Temp_Folder folder;
    write_bytes(folder / "in.sim", read_bytes(fixture("config/full.sim")));
    Recording_Sink sink;
    Config_Record record(sink);
    std::vector<std::pair<int, std::string>> changes;
    // `n` is captured by value because the callbacks run during the load, long after the loop
    // variable is gone. The callback for entry 85 is replaced below, so that assignment has to
    // come after this loop.
    for (int n = first_entry; n <= last_entry; ++n)
        record.field(n).on_change = [&, n] { changes.emplace_back(n, record.entry(n)); };
    // A rule that fails, and one that changes a later entry before that entry's own line comes.
    // Lines equal to what their entry holds (83, 87, 88, 92, 93) change nothing and run nothing.
    record.field(85).on_change = [&] {
        // The order matters: the change of entry 90 runs that entry's own callback at once, which
        // adds its pair right after this one, and the throw comes last because nothing after it
        // would run.
        changes.emplace_back(85, record.entry(85));
        record.assign(90, "11111111");
        throw Error("'1234567' is not a valid integer value");
    };

    load_config_file(record, folder / "in.sim");

    // The error thrown for entry 85 ends up in the sink instead of leaving load_config_file, and
    // the load carries on with entry 86.
    EXPECT_EQ(sink.errors, std::vector<std::string>{"'1234567' is not a valid integer value"});
    // Sixteen entries less the five unchanged ones make eleven changes, and the extra one to entry
    // 90 makes twelve. Entry 90 appears twice: first with the text set by the rule of entry 85,
    // then with its own line from the file, which has the last word.
    const std::vector<std::pair<int, std::string>> expected{
        {81, "601111111"}, {82, "602222222"}, {84, "604444444"}, {85, "1234567"},
        {90, "11111111"},  {86, "100"},       {89, "10000001"},  {90, "00000001"},
        {91, "01000000"},  {94, "00000010"},  {95, "00000100"},  {96, "00001000"}};
    EXPECT_EQ(changes, expected);
}

TEST(Config_File, an_integer_error_of_the_form_rules_is_shown_and_the_load_goes_on) {
    Temp_Folder folder;
    Texts texts = full_texts;
    // Slot 5, which held "100". The entry numbers on both sides of it keep valid texts, so exactly
    // one error is expected.
    texts[86 - first_entry] = "1 2";
    write_bytes(folder / "in.sim", file_of({texts.begin(), texts.end()}));
    Recording_Sink sink;
    struct : Beeper {
        void beep() override {}
    } quiet;
    // The record belongs to the form here, so the rules the form sets up run during the load,
    // unlike with the bare records of the other tests.
    Main_Form_Model form(sink, quiet);

    load_config_file(form.record(), folder / "in.sim");

    EXPECT_EQ(sink.errors, std::vector<std::string>{"'1 2' is not a valid integer value"});
    // The refused text stays in the entry for the user to see and correct. The check of entry 96
    // then shows that the load went on to the very end.
    EXPECT_EQ(form.entry(86), "1 2");
    EXPECT_EQ(form.entry(96), texts.back());
}

TEST(Config_File, a_file_that_cannot_be_used_gives_its_error_and_changes_nothing) {
    Temp_Folder folder;
    write_bytes(folder / "plain.sim", "");
    fs::create_directory(folder / "folder.sim");
    // Growing the file by its size alone puts it one byte over the limit without writing that much
    // data to the disk.
    fs::resize_file(folder / "plain.sim", config_file_limit + 1); // sparse: no line end in it
    ASSERT_EQ(::mkfifo((folder / "pipe.sim").c_str(), 0666), 0);
    // A writer that stays silent: a read would wait for ever.
    Open_File writer(::open((folder / "pipe.sim").c_str(), O_RDWR | O_NONBLOCK));
    // On Linux, opening a FIFO for both reading and writing succeeds without a partner. The
    // descriptor stays open until the test ends, so the FIFO has a writer during every case.
    ASSERT_GE(writer.fd(), 0);
    Open_File socket(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (folder / "socket.sim").c_str());
    // Binding is what creates socket.sim in the folder. Nobody has to listen on it, as the load
    // must refuse it by its kind alone.
    ASSERT_EQ(::bind(socket.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Linux file systems commonly allow 255 bytes in a name, so 300 fail with ENAMETOOLONG, number
    // 36. That error has no wording of its own and is shown by its number.
    const std::string long_name(300, 'n');
    // A missing folder and a plain file used as a folder give the same message, different from
    // that for a missing file in an existing folder. All rows share one folder, so none of them
    // may alter it.
    const Failing_Case cases[] = {
        {"load of a missing file", folder / "missing.sim", true, "File not found"},
        {"load from a missing folder", folder / "no such folder" / "a.sim", true,
         "Invalid filename"},
        {"load below a file", folder / "plain.sim" / "a.sim", true, "Invalid filename"},
        {"load of a folder", folder / "folder.sim", true, "File access denied"},
        {"load of a name too long", folder / long_name, true, "I/O error 36"},
        {"load of a file without end", folder / "plain.sim", true, "File too large"},
        // Refused at once, without waiting for a writer or opening the device.
        {"load of a FIFO", folder / "pipe.sim", true, "Not a regular file (a named pipe)"},
        {"load of a socket", folder / "socket.sim", true, "Not a regular file (a socket)"},
        {"load of a device without end", "/dev/zero", true, "Not a regular file (a device)"},
        {"load of a terminal", "/dev/tty", true, "Not a regular file (a device)"},
        {"save into a missing folder", folder / "no such folder" / "a.sim", false,
         "Invalid filename"},
        {"save over a folder", folder / "folder.sim", false, "File access denied"},
        {"save to a name too long", folder / long_name, false, "I/O error 36"},
    };
    for (const Failing_Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recording_Sink sink;
        Config_Record record(sink);
        // Never loaded or saved, it shows what a fresh record holds. Comparing with it proves that
        // a failed load assigned nothing, not even a first line.
        Config_Record untouched(sink);
        try {
            c.run(record);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(entries_of(record), entries_of(untouched));
        // Checked after every row, so a temporary file left by a failed save is blamed on the row
        // that made it.
        EXPECT_EQ(names_in(folder.path()),
                  (std::vector<std::string>{"folder.sim", "pipe.sim", "plain.sim", "socket.sim"}));
    }
}

TEST(Config_File, rights_are_those_of_the_user) {
    Temp_Folder folder;
    fs::create_directory(folder / "read-only");
    // Mode 0555: names in the folder can be listed and reached, but no new one can be created.
    fs::permissions(folder / "read-only", fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::group_read | fs::perms::group_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
    write_bytes(folder / "read-only file.sim", "old\r\n");
    // Mode 0444 in a folder that is writable for its owner: a rename over the file would succeed
    // there, yet the save has to respect the rights of the file itself and refuse.
    fs::permissions(folder / "read-only file.sim",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    write_bytes(folder / "unreadable.sim", "old\r\n");
    fs::permissions(folder / "unreadable.sim", fs::perms::none);
    const Failing_Case cases[] = {
        {"save into a read-only folder", folder / "read-only" / "new.sim", false,
         "File access denied"},
        {"save over a read-only file", folder / "read-only file.sim", false, "File access denied"},
        {"load of an unreadable file", folder / "unreadable.sim", true, "File access denied"},
        // Devices are written in place: there is nothing to rename over.
        {"save to a full device", "/dev/full", false, "I/O error 28"},
    };
    for (const Failing_Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recording_Sink sink;
        Config_Record record(sink);
        // Root is not held back by permission bits, so the case runs in a child as another user
        // when the suite runs as root. The parent only sees the text of the error.
        auto outcome = run_in_child(
            true, [] {}, [&] { c.run(record); });
        // Leaves the whole test, not just this row, because the remaining rows need the same kind
        // of child.
        if (!outcome.skipped.empty())
            GTEST_SKIP() << outcome.skipped;
        EXPECT_EQ(outcome.error, c.message);
    }
    EXPECT_TRUE(fs::is_empty(folder / "read-only"));
    EXPECT_EQ(read_bytes(folder / "read-only file.sim"), "old\r\n");
    EXPECT_EQ(names_in(folder.path()),
              (std::vector<std::string>{"read-only", "read-only file.sim", "unreadable.sim"}));
}

TEST(Config_File, too_many_open_files_is_reported_as_such) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own to check the error "
                    "handling; the plain build runs this test";
#endif
    Temp_Folder folder;
    write_bytes(folder / "a.sim", read_bytes(fixture("config/full.sim")));
    auto use_up_descriptors = [] {
        // Soft and hard limit are both lowered, then dup fills every free number until it fails,
        // so the next open in this process fails with EMFILE. It happens in a child, which leaves
        // the descriptors of the test program alone.
        rlimit few{32, 32};
        ::setrlimit(RLIMIT_NOFILE, &few);
        while (::dup(0) >= 0) {
        }
    };
    for (bool load : {true, false}) {
        SCOPED_TRACE(load ? "load" : "save");
        Recording_Sink sink;
        Config_Record record(sink);
        auto outcome = run_in_child(false, use_up_descriptors, [&] {
            load ? load_config_file(record, folder / "a.sim")
                 : save_config_file(record, folder / "a.sim");
        });
        EXPECT_EQ(outcome.error, "Too many open files");
    }
}

TEST(Config_File, a_save_that_fails_part_way_leaves_the_previous_file_whole) {
    const std::string previous = read_bytes(fixture("config/full.sim"));
    Recording_Sink sink;
    Config_Record record(sink);
    // The previous file is 136 bytes long: 104 of text and sixteen line ends of two bytes. The new
    // one needs at least 4096 + 32 = 4128, so the limit of 1000 below lies between the two.
    record.assign(81, std::string(4096, '9'));
    // Room for a copy of the previous file, not for the new one. The signal a write beyond the
    // limit raises keeps its default, which ends the program.
    auto limit_file_size = [] {
        // With the default action in force, the child can report an error only if the save itself
        // keeps the signal from ending the process.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit small{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &small);
    };
    // A second link makes the save write into the file itself; one alone is replaced by a rename.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "written in place" : "renamed over");
        Temp_Folder folder;
        write_bytes(folder / "a.sim", previous);
        if (linked)
            fs::create_hard_link(folder / "a.sim", folder / "b.sim");
        // Taken after the link is made, so the list compared at the end contains b.sim in the
        // second round.
        const std::vector<std::string> names = names_in(folder.path());

        auto outcome = run_in_child(false, limit_file_size,
                                    [&] { save_config_file(record, folder / "a.sim"); });

        EXPECT_EQ(outcome.error, "File too large");
        // For the linked file this means that the part already overwritten was put back, as it is
        // written in place.
        EXPECT_EQ(read_bytes(folder / "a.sim"), previous);
        // Two links after the failure show that the file was neither replaced by a new one nor cut
        // off from its other name.
        EXPECT_EQ(fs::hard_link_count(folder / "a.sim"), linked ? 2u : 1u);
        EXPECT_EQ(names_in(folder.path()), names);
    }
}

TEST(Config_File, a_save_keeps_the_rights_of_the_file_and_writes_through_a_link) {
    Temp_Folder folder;
    write_bytes(folder / "real.sim", "old\r\n");
    fs::permissions(folder / "real.sim",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The target is relative, so it is looked up in the folder of the link, not in the working
    // directory of the test.
    fs::create_symlink("real.sim", folder / "link.sim");
    Recording_Sink sink;
    Config_Record record(sink);
    set_to(record, full_texts);

    save_config_file(record, folder / "link.sim");

    // A rename over link.sim itself would have turned the link into a regular file and left
    // real.sim with its old contents.
    EXPECT_TRUE(fs::is_symlink(folder / "link.sim"));
    EXPECT_EQ(read_bytes(folder / "real.sim"), read_bytes(fixture("config/full.sim")));
    EXPECT_EQ(fs::status(folder / "real.sim").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"link.sim", "real.sim"}));
}

TEST(Config_File, a_failing_close_after_a_write_in_place_puts_the_old_contents_back) {
    Temp_Folder folder;
    write_bytes(folder / "a.sim", "old\r\n");
    // The descriptor is really closed before the error is thrown, so nothing leaks, and the
    // failure arrives when the new bytes have already been written.
    const auto failing_close = [](int fd) {
        ::close(fd);
        throw std::system_error(EIO, std::generic_category());
    };
    try {
        // Called directly, because this function takes the closing step as an argument and
        // save_config_file does not.
        write_in_place_keeping_a_copy(folder / "a.sim", "new contents\r\n", 1, failing_close);
        ADD_FAILURE() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), EIO);
    }
    EXPECT_EQ(read_bytes(folder / "a.sim"), "old\r\n");
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"a.sim"}) << "no copy left";
}

TEST(Config_File, the_copy_an_unfinished_save_left_is_told_at_load_and_removed_by_a_save) {
    Temp_Folder folder;
    const fs::path file = folder / "unit.sim";
    const std::string previous = read_bytes(fixture("config/full.sim"));
    // Twenty bytes are the first line with its CR LF (11) and the nine digits of the second, whose
    // line end is missing.
    write_bytes(file, previous.substr(0, 20)); // cut short where the save stopped
    // The name of a copy is a dot, the name of the file, a dot, sixteen hexadecimal digits and
    // ".old". The decoys below each miss one condition: the file name, the ending, or being a
    // regular file.
    const fs::path copy = folder / ".unit.sim.0123456789abcdef.old";
    write_bytes(copy, previous);
    // Not copies of this file: another file's, one of another name, a folder.
    write_bytes(folder / ".other.sim.0123456789abcdef.old", previous);
    write_bytes(folder / ".unit.sim.0123456789abcdef.tmp", previous);
    fs::create_directory(folder / ".unit.sim.fedcba9876543210.old");
    fs::create_symlink("unit.sim", folder / "link.sim");
    Recording_Sink sink;
    Config_Record record(sink);

    // The message names the file as the caller gave it, link or not, but the copy by its place
    // beside the real file.
    const auto told = [&](const fs::path& loaded) {
        return "An earlier save of " + loaded.string() +
               " did not finish, so the file may hold only part of what was saved. What it held "
               "before that save is kept in " +
               copy.string();
    };
    EXPECT_EQ(load_config_file(record, file), told(file));
    EXPECT_EQ(load_config_file(record, folder / "link.sim"), told(folder / "link.sim"))
        << "found beside the file a link leads to";
    EXPECT_TRUE(fs::exists(copy)) << "a load keeps it";

    // The copy goes only once the new contents are stored in full; until then it is the only whole
    // version of the old ones.
    EXPECT_EQ(save_config_file(record, file),
              "An earlier save of " + file.string() + " had not finished; " + copy.string() +
                  ", the copy of what the file held before it, was removed now that the file is "
                  "saved in full");
    EXPECT_FALSE(fs::exists(copy));
    // With the copy gone there is nothing to tell, so both the next save and the next load return
    // no message.
    EXPECT_EQ(save_config_file(record, file), std::nullopt);
    EXPECT_EQ(load_config_file(record, file), std::nullopt);
    EXPECT_EQ(names_in(folder.path()),
              (std::vector<std::string>{".other.sim.0123456789abcdef.old",
                                        ".unit.sim.0123456789abcdef.tmp",
                                        ".unit.sim.fedcba9876543210.old", "link.sim", "unit.sim"}));
}

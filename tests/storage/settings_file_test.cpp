// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/error.h"
#include "model/port_settings.h"
#include "storage/backup_option.h"
#include "storage/settings_file.h"
#include "storage/settings_problems.h"
#include "storage/trace_option.h"
#include "tests/storage/storage_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_variable.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <tuple>

using namespace corvane;
using namespace corvane::test_support;

namespace {

// The four fields side by side, so that a mismatch prints them all.
std::tuple<std::string, std::string, std::string, int> fields(const Port_Settings& s) {
    return {s.Port_Number, s.Baud_Rate, s.Parity, s.Timeout_for_command};
}

// Arguments follow the member order of Port_Settings: port, baud, parity, timeout. The first three
// are all strings, so two of them swapped still compile. The INI texts below often put Parity
// before Baud_Rate, so match values by name when adding a case.
Port_Settings settings(std::string port, std::string baud, std::string parity, int timeout) {
    return {std::move(port), std::move(baud), std::move(parity), timeout};
}

// Not the defaults, so that a load that left a field alone shows.
Port_Settings scribbled() {
    // None of these equals a default, and "x" and -1 are values that the checks on rate, parity
    // and timeout turn down. A field that still holds one after Load_Settings was never assigned.
    return settings("x", "x", "x", -1);
}

// Gives the text of the Error that Save_Settings raised, or an empty string when the save went
// through. An exception of another type is not caught here and fails the calling test.
std::string save_error(const Port_Settings& values, const fs::path& exe_dir) {
    try {
        Save_Settings(values, exe_dir);
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

// A bin folder as the install rules lay it out: the desktop entry lies in the data folder beside.
fs::path installed_bin_folder(const fs::path& prefix) {
    // The empty last component makes the path end in a separator, so it has the same form as the
    // other program folders, such as "portable/".
    const fs::path bin = prefix / "bin" / "";
    // Creating the folder of the mark has to leave bin itself in place too, as callers write into
    // it and list it. The mark must not lie in bin: a later test expects bin to be empty.
    fs::create_directories((bin / CORVANE_INSTALLED_MARK).parent_path());
    write_bytes(bin / CORVANE_INSTALLED_MARK, "[Desktop Entry]\n");
    return bin;
}

} // namespace

// The cases fix an order of precedence. A settings file beside the program wins even for an
// installed one; without it the install mark sends the program to the user folder, and so does a
// folder that cannot be written.
TEST(Settings_File, lies_beside_a_program_of_its_own_and_in_the_user_folder_otherwise) {
    Temp_Folder folder;
    // Must stay alive until the last settings_file_path call, since the expected user path is
    // built from this value and not from the environment of whoever runs the tests.
    Scoped_Variable config("XDG_CONFIG_HOME", (folder / "config").string());
    const fs::path in_user_folder = folder / "config/corvane/Corvane_Programmer.ini";
    const fs::path portable = folder / "portable/";
    fs::create_directory(portable);
    const fs::path installed = installed_bin_folder(folder / "usr");
    const fs::path installed_with_file = installed_bin_folder(folder / "opt");
    // Empty on purpose: the presence of the file decides the place, not what it holds.
    write_bytes(installed_with_file / "Corvane_Programmer.ini", "");
    struct Case {
        const char* what;
        fs::path exe_dir;
        fs::path expected;
    };
    const Case cases[] = {
        {"a copy in a folder of its own", portable, portable / "Corvane_Programmer.ini"},
        {"an installed program", installed, in_user_folder},
        {"an installed program with a file beside it", installed_with_file,
         installed_with_file / "Corvane_Programmer.ini"},
        {"a folder that cannot be written", folder / "missing/", in_user_folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Equality of fs::path compares the path components and does not look at the disk, so an
        // expected file need not exist.
        EXPECT_EQ(settings_file_path(c.exe_dir), c.expected);
    }
}

// Only an absolute XDG_CONFIG_HOME counts; an empty or relative one is treated like an unset one.
// The result is the bare configuration folder, and the "corvane" part seen in the settings path is
// added below it.
TEST(Settings_File, the_user_folder_is_xdg_config_home_or_config_in_the_home_folder) {
    Scoped_Variable home("HOME", "/home/operator");
    struct Case {
        std::optional<std::string> xdg_config_home;
        fs::path expected;
    };
    const Case cases[] = {
        {"/srv/config", "/srv/config"},
        {std::nullopt, "/home/operator/.config"},
        {"", "/home/operator/.config"},
        {"relative/config", "/home/operator/.config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg_config_home.value_or("unset"));
        // Declared inside the loop, so that its lifetime ends with the case and the next one
        // starts from a fresh value.
        Scoped_Variable config("XDG_CONFIG_HOME", c.xdg_config_home);
        EXPECT_EQ(user_config_folder(), c.expected);
    }
}

// Save and load are given only the bin folder and must each arrive at the user folder by
// themselves. Neither "home" nor ".config" exists beforehand, so the save has to create every
// level on the way.
TEST(Settings_File, an_installed_program_saves_into_a_new_user_folder_and_loads_from_there) {
    Temp_Folder folder;
    Scoped_Variable config("XDG_CONFIG_HOME", (folder / "home/.config").string());
    const fs::path bin = installed_bin_folder(folder / "usr");
    const Port_Settings values = settings("/dev/ttyUSB0", "115200", "None", 2500);

    Save_Settings(values, bin);

    const fs::path user_folder = folder / "home/.config/corvane";
    EXPECT_EQ(names_in(user_folder), std::vector<std::string>{"Corvane_Programmer.ini"});
    // An exact match with mode 0700: a single group or other bit left over from the umask fails
    // it.
    EXPECT_EQ(fs::status(user_folder).permissions(), fs::perms::owner_all);
    // A file left here would matter beyond this save, because a settings file beside an installed
    // program takes precedence over the one in the user folder.
    EXPECT_EQ(names_in(bin), std::vector<std::string>{});
    Port_Settings loaded = scribbled();
    Load_Settings(loaded, bin);
    EXPECT_EQ(fields(loaded), fields(values));
}

TEST(Settings_File, a_program_in_a_folder_without_write_access_saves_into_the_user_folder) {
    Temp_Folder folder;
    Scoped_Variable config("XDG_CONFIG_HOME", (folder / "config").string());
    const fs::path bin = folder / "bin/";
    fs::create_directory(bin);
    // Takes away the write bits alone, so the folder can still be listed and entered. No settings
    // file is in it yet, which is what lets the save move to the user folder instead of failing.
    fs::permissions(bin, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    // Permission bits do not bind root, so the save runs in a child process. The tests that rest
    // on such bits pass true as the first argument, the one on file size passes false. Results are
    // read back from the disk and from the outcome.
    auto outcome = run_in_child(
        true, [] {}, [&] { Save_Settings(settings("COM2", "300", "None", 1), bin); });

    if (!outcome.skipped.empty())
        GTEST_SKIP() << outcome.skipped;
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(names_in(folder / "config/corvane"),
              std::vector<std::string>{"Corvane_Programmer.ini"});
    EXPECT_EQ(names_in(bin), std::vector<std::string>{});
}

// Each key falls back by itself, so a file that lacks Baud_Rate still gives its parity and
// timeout. Section and key names match in any letter case, and lines may end in LF or CRLF. An
// empty Port_Number or Parity is kept as an empty text, while an empty timeout gives 1000. The
// hexadecimal 0x7D0 is read as 2000.
TEST(Settings_File, a_load_takes_each_key_or_its_default) {
    const Port_Settings defaults = settings("COM1 3F8h", "9600", "None", 1000);
    struct Case {
        const char* what;
        std::optional<std::string> file;
        Port_Settings expected;
    };
    const Case cases[] = {
        {"no file", std::nullopt, defaults},
        {"an empty file", "", defaults},
        {"another section only", "[Other]\r\nPort_Number=COM2\r\n", defaults},
        {"all four keys",
         "[Settings]\r\nPort_Number=COM2 2F8h\r\nParity=Even\r\nBaud_Rate=19200\r\n"
         "Timeout_for_command=3000\r\n",
         settings("COM2 2F8h", "19200", "Even", 3000)},
        {"no Baud_Rate",
         "[Settings]\r\nPort_Number=COM2 2F8h\r\nParity=Odd\r\n"
         "Timeout_for_command=3000\r\n",
         settings("COM2 2F8h", "9600", "Odd", 3000)},
        {"names in other cases", "[SETTINGS]\nport_number=/dev/ttyUSB0 phone\nBAUD_RATE=4800\n",
         settings("/dev/ttyUSB0 phone", "4800", "None", 1000)},
        {"empty texts stay empty", "[Settings]\nPort_Number=\nParity=\n",
         settings("", "9600", "", 1000)},
        {"a hexadecimal timeout", "[Settings]\nTimeout_for_command=0x7D0\n",
         settings("COM1 3F8h", "9600", "None", 2000)},
        {"a timeout that is no number", "[Settings]\nTimeout_for_command=abc\n", defaults},
        {"an empty timeout", "[Settings]\nTimeout_for_command=\n", defaults},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF[Settings]\r\nPort_Number=COM2\r\n",
         settings("COM2", "9600", "None", 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Folder folder;
        if (c.file)
            write_bytes(folder / "Corvane_Programmer.ini", *c.file);
        // Starts from values that are no defaults, so the case without a file also proves that the
        // load assigns all four fields.
        Port_Settings loaded = scribbled();

        Load_Settings(loaded, folder.path());

        EXPECT_EQ(fields(loaded), fields(c.expected));
        // A load must not create anything: the folder holds one entry if the case wrote a file and
        // none otherwise.
        EXPECT_EQ(names_in(folder.path()).size(), c.file ? 1u : 0u);
    }
}

// Runs each bad value against each key, six by six. Every pair must give exactly one message, the
// default for that key, and untouched values for the others.
TEST(Settings_File, a_value_with_a_control_byte_or_too_long_gives_the_default_and_a_message) {
    using namespace std::string_literals;
    const fs::path file_name = "Corvane_Programmer.ini";
    struct Key {
        std::string key;
        // The end of the expected message, which names what is used in place of the bad value. It
        // differs by key because the backup and trace options have no default text to quote.
        std::string instead;
    };
    const Key keys[] = {
        {"Port_Number", "the default \"COM1 3F8h\" is used"},
        {"Parity", "the default \"None\" is used"},
        {"Baud_Rate", "the default \"9600\" is used"},
        {"Timeout_for_command", "the default 1000 ms is used"},
        {"Backup_Before_Write", "the backup before Write SIM and Erase SIM stays off"},
        {"Trace_File", "no trace is written"},
    };
    struct Value {
        std::string text; // a good value of the key with this inside it
        std::string why;
    };
    // The literals are split because an escape would swallow the digit after it: "\01" is one
    // octal escape and "\x1b1" one hexadecimal one. The s suffix keeps the zero byte, where a
    // conversion from a plain literal would stop after "2". Characters count from 1, so the bad
    // byte is number 2. The last value is 1 + 1024 = 1025 bytes, one over the limit.
    const Value values[] = {
        {"2\0"
         "1"s,
         "holds the control byte 0 at character 2"},
        {"2\x1b"
         "1",
         "holds the control byte 27 at character 2"},
        {"2\x01"
         "1",
         "holds the control byte 1 at character 2"},
        {"2\x7f"
         "1",
         "holds the control byte 127 at character 2"},
        {"2\r1", "holds the control byte 13 at character 2"},
        {"1" + std::string(1024, '0'), "is 1025 bytes long, more than the 1024 a setting may hold"},
    };
    for (const Key& key : keys)
        for (const Value& value : values) {
            SCOPED_TRACE(key.key + " " + value.why);
            Temp_Folder folder;
            std::string file = "[Settings]\n" + key.key + "=" + value.text + "\n";
            // The good line is left out when its key is the one under test, so no key appears
            // twice and the bad line is the only one that could supply the value.
            if (key.key != "Baud_Rate")
                file += "Baud_Rate=4800\n";
            if (key.key != "Parity")
                file += "Parity=Odd\n";
            write_bytes(folder / file_name, file);
            Port_Settings loaded = scribbled();
            Load_Settings(loaded, folder.path());

            // Port and timeout are at their defaults for every key, because the file either lacks
            // them or holds a bad value. The 4800 and Odd show that one bad line does not spoil
            // the lines after it.
            Port_Settings expected = settings("COM1 3F8h", "4800", "Odd", 1000);
            if (key.key == "Baud_Rate")
                expected.Baud_Rate = "9600";
            if (key.key == "Parity")
                expected.Parity = "None";
            EXPECT_EQ(fields(loaded), fields(expected));
            EXPECT_FALSE(Load_Backup_Option(folder.path()));
            EXPECT_EQ(Load_Trace_File(folder.path()), fs::path());
            // Comparing the whole vector also rules out a second message. For Parity with byte 27
            // the text is the file path, then: Parity holds the control byte 27 at character 2;
            // the default "None" is used.
            EXPECT_EQ(settings_problems(folder.path()),
                      std::vector<std::string>{(folder / file_name).string() + ": " + key.key +
                                               " " + value.why + "; " + key.instead + "."});
        }
    // Good values are read as they are, bytes of UTF-8 included, and draw no message.
    Temp_Folder folder;
    // The port name ends in the byte 0x80, right after the rejected 0x7f, so bytes from there up
    // must not be taken for control bytes. The trace path has 11 + 1000 = 1011 bytes, which is
    // within the 1024 allowed, and contains a space.
    write_bytes(
        folder / file_name,
        "[Settings]\nPort_Number=/dev/ttyUSB0 Modem \xc3\xa4\xc4\x80\nBackup_Before_Write=1\n"
        "Trace_File=/tmp/trace " +
            std::string(1000, 'x') + "\n");
    Port_Settings loaded = scribbled();
    Load_Settings(loaded, folder.path());
    EXPECT_EQ(loaded.Port_Number, "/dev/ttyUSB0 Modem \xc3\xa4\xc4\x80");
    EXPECT_TRUE(Load_Backup_Option(folder.path()));
    EXPECT_EQ(Load_Trace_File(folder.path()), fs::path("/tmp/trace " + std::string(1000, 'x')));
    EXPECT_EQ(settings_problems(folder.path()), std::vector<std::string>{});
}

// Values that every setting may hold but the port or the answer timer cannot use, and names that
// would hide a section or a key: each is told, and the default serves.
TEST(Settings_File, what_the_port_or_the_timer_cannot_use_is_told_and_the_default_serves) {
    using namespace std::string_literals;
    const fs::path file_name = "Corvane_Programmer.ini";
    const std::string good = "Parity=Odd\nBaud_Rate=4800\nTimeout_for_command=3000\n";
    // What the lines in good amount to once they are read; they hold no Port_Number, so the port
    // is the default.
    const Port_Settings read_good = settings("COM1 3F8h", "4800", "Odd", 3000);
    struct Case {
        std::string file;
        Port_Settings expected;
        std::string told; // after "<file>: "; empty when nothing is
    };
    const std::string rate = " is no rate a serial port runs at (such as 9600, 19200 or 115200); "
                             "the default \"9600\" is used.";
    const std::string limit = " is no whole number of milliseconds from 1 to 3600000; the default "
                              "1000 ms is used.";
    // The rate stays the text from the file: 0x1C200 equals 115200 and is accepted, but is not
    // rewritten as decimal. The timeout cases sit on both sides of the bounds, with 0 and 3600001
    // refused and 3600000 taken; the twenty nines exceed 64 bits. Positions count from 1 and
    // include brackets and leading blanks: the zero byte in "[Sett" is character 6, and the escape
    // byte after two spaces and "Baud" is character 7. A byte-order mark shifts neither.
    const Case cases[] = {
        {"[Settings]\nBaud_Rate=-1\n", settings("COM1 3F8h", "9600", "None", 1000),
         "Baud_Rate \"-1\"" + rate},
        {"[Settings]\nBaud_Rate=123\n", settings("COM1 3F8h", "9600", "None", 1000),
         "Baud_Rate \"123\"" + rate},
        {"[Settings]\nBaud_Rate=\n", settings("COM1 3F8h", "9600", "None", 1000),
         "Baud_Rate \"\"" + rate},
        {"[Settings]\nBaud_Rate=fast\n", settings("COM1 3F8h", "9600", "None", 1000),
         "Baud_Rate \"fast\"" + rate},
        {"[Settings]\nBaud_Rate=0x1C200\n", settings("COM1 3F8h", "0x1C200", "None", 1000), ""},
        {"[Settings]\nBaud_Rate=14400\n", settings("COM1 3F8h", "14400", "None", 1000), ""},
        {"[Settings]\nTimeout_for_command=0\n", settings("COM1 3F8h", "9600", "None", 1000),
         "Timeout_for_command \"0\"" + limit},
        {"[Settings]\nTimeout_for_command=-5\n", settings("COM1 3F8h", "9600", "None", 1000),
         "Timeout_for_command \"-5\"" + limit},
        {"[Settings]\nTimeout_for_command=99999999999999999999\n",
         settings("COM1 3F8h", "9600", "None", 1000),
         "Timeout_for_command \"99999999999999999999\"" + limit},
        {"[Settings]\nTimeout_for_command=3600001\n", settings("COM1 3F8h", "9600", "None", 1000),
         "Timeout_for_command \"3600001\"" + limit},
        {"[Settings]\nTimeout_for_command=abc\n", settings("COM1 3F8h", "9600", "None", 1000),
         "Timeout_for_command \"abc\"" + limit},
        {"[Settings]\nTimeout_for_command=3600000\n",
         settings("COM1 3F8h", "9600", "None", 3600000), ""},
        {"[Settings]\nParity=odd\n", settings("COM1 3F8h", "9600", "None", 1000),
         "Parity \"odd\" is none of None, Odd, Even, Mark and Space (in that letter case); the "
         "default \"None\" is used."},
        {"[Sett\0ings]\n"s + good, settings("COM1 3F8h", "9600", "None", 1000),
         "line 1 holds the control byte 0 at character 6, in the name of a section: no key of "
         "that section is read, and the defaults serve in their place."},
        {"\xEF\xBB\xBF[Settings]\r\n  Baud\x1b_Rate = 19200\r\n" + good, read_good,
         "line 2 holds the control byte 27 at character 7, in the name of a key: that key is not "
         "read, and the defaults serve in their place."},
        {"[Settings]\n" + good, read_good, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Temp_Folder folder;
        write_bytes(folder / file_name, c.file);
        Port_Settings loaded = scribbled();
        Load_Settings(loaded, folder.path());
        EXPECT_EQ(fields(loaded), fields(c.expected));
        std::vector<std::string> told;
        if (!c.told.empty())
            told.push_back((folder / file_name).string() + ": " + c.told);
        // An empty vector is expected for accepted values, so a needless warning fails the case
        // just as a missing one does.
        EXPECT_EQ(settings_problems(folder.path()), told);
    }
}

TEST(Settings_File, saves_keep_every_other_line_and_the_parity) {
    Temp_Folder folder;
    write_bytes(folder / "Corvane_Programmer.ini", read_bytes(fixture("settings/kept_lines.ini")));
    const Port_Settings values = settings("COM4 2E8h", "4800", "Even", 2500);

    // The second save meets a file that already holds the new values. It must give the same bytes
    // as the first, with no key or blank line added again.
    for (int save = 0; save < 2; ++save)
        Save_Settings(values, folder.path());

    EXPECT_EQ(read_bytes(folder / "Corvane_Programmer.ini"),
              read_bytes(fixture("settings/kept_lines_saved.ini")));
    Port_Settings loaded = scribbled();
    Load_Settings(loaded, folder.path());
    // The saved values say Even, yet Odd comes back: Save_Settings does not write the parity, so
    // the line already in the file stands.
    EXPECT_EQ(fields(loaded), fields(settings("COM4 2E8h", "4800", "Odd", 2500)));
}

// The first save creates the three keys in order; a save into a file that holds a byte order
// mark and its one section keeps both.
TEST(Settings_File, a_save_writes_the_three_keys_after_what_the_file_began_with) {
    // In the second case Port_Number is replaced where it stands, and the two missing keys follow
    // it in the section. The first case saves with parity Odd, and still no Parity line appears.
    // New lines end in CRLF.
    const struct {
        std::optional<std::string> before; // nullopt: no file
        Port_Settings saved;
        std::string after;
    } cases[] = {
        {std::nullopt, settings("COM3 3E8h", "115200", "Odd", 2500),
         "[Settings]\r\nPort_Number=COM3 3E8h\r\nBaud_Rate=115200\r\nTimeout_for_command=2500\r\n"},
        {"\xEF\xBB\xBF[Settings]\r\nPort_Number=COM2\r\n", settings("COM3", "4800", "None", 2000),
         "\xEF\xBB\xBF[Settings]\r\nPort_Number=COM3\r\nBaud_Rate=4800\r\n"
         "Timeout_for_command=2000\r\n"},
    };
    for (const auto& c : cases) {
        Temp_Folder folder;
        if (c.before)
            write_bytes(folder / "Corvane_Programmer.ini", *c.before);
        Save_Settings(c.saved, folder.path());
        EXPECT_EQ(read_bytes(folder / "Corvane_Programmer.ini"), c.after);
    }
}

TEST(Settings_File, a_folder_in_place_of_the_file_reads_as_no_file_and_cannot_be_written) {
    Temp_Folder folder;
    // The name is taken by something that is no file. The load treats that as having no settings,
    // while the save reports the path beside the program and does not turn to the user folder.
    fs::create_directory(folder / "Corvane_Programmer.ini");
    Port_Settings loaded = scribbled();
    Load_Settings(loaded, folder.path());
    EXPECT_EQ(fields(loaded), fields(Port_Settings{}));
    EXPECT_EQ(save_error(loaded, folder.path()),
              "Unable to write to " + (folder / "Corvane_Programmer.ini").string());
}

// A settings file that exists beside the program ties the save to that place: if it cannot be
// replaced there, the save fails and does not move to the user folder. The right to write the file
// is not enough, as the folder must be writable too.
TEST(Settings_File, a_save_without_the_right_to_write_or_read_changes_nothing) {
    const std::string previous = read_bytes(fixture("settings/kept_lines.ini"));
    const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto write_only =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    struct Case {
        const char* what;
        bool folder_writable;
        std::optional<fs::perms> file_rights;
    };
    const Case cases[] = {
        {"read-only folder, writable file", false, fs::perms::all},
        {"read-only file", true, read_only},
        // Its other lines cannot be kept when they cannot be read.
        {"write-only file", true, write_only},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Folder folder;
        const fs::path file = folder / "Corvane_Programmer.ini";
        if (c.file_rights) {
            write_bytes(file, previous);
            // The order matters: the file is written with its content first, then its rights are
            // narrowed, and the folder is locked last.
            fs::permissions(file, *c.file_rights);
        }
        // Here write_only serves as the set of bits to take away; the folder can still be read and
        // entered.
        if (!c.folder_writable)
            fs::permissions(folder.path(), write_only, fs::perm_options::remove);

        auto outcome = run_in_child(
            true, [] {}, [&] { Save_Settings(settings("COM2", "300", "None", 1), folder.path()); });

        // GTEST_SKIP returns from the whole test, so the remaining cases are not run either.
        if (!outcome.skipped.empty())
            GTEST_SKIP() << outcome.skipped;
        EXPECT_EQ(outcome.error, "Unable to write to " + file.string());
        // Also catches a temporary file left behind by the failed save.
        EXPECT_EQ(names_in(folder.path()).size(), c.file_rights ? 1u : 0u);
        if (c.file_rights) {
            EXPECT_EQ(read_bytes(file), previous);
        }
    }
}

TEST(Settings_File, a_save_that_fails_part_way_leaves_the_previous_file_whole) {
    Temp_Folder folder;
    const std::string previous = read_bytes(fixture("settings/kept_lines.ini"));
    write_bytes(folder / "Corvane_Programmer.ini", previous);
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error instead, and Save_Settings can report it. The hard
    // limit is lowered as well, so this belongs in a child process and not in the test's own. The
    // saved text must be longer than 100 bytes for the limit to take effect.
    auto limit_file_size = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &small);
    };

    auto outcome = run_in_child(false, limit_file_size, [&] {
        Save_Settings(settings("COM2", "300", "None", 1), folder.path());
    });

    EXPECT_EQ(outcome.error, "Unable to write to " + (folder / "Corvane_Programmer.ini").string());
    // The old content must survive byte for byte, so a save may not truncate or overwrite the file
    // before the new text is completely written.
    EXPECT_EQ(read_bytes(folder / "Corvane_Programmer.ini"), previous);
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"Corvane_Programmer.ini"});
}

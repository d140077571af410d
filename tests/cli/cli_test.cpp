// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line programmer run as a process against the simulated phone on a pseudo-terminal.
#include "link/serial_lock_files.h"
#include "model/main_form_model.h"
#include "phone/pseudo_terminal.h"
#include "tests/cli/run_corvane.h"
#include "tests/link/pty_phone.h"
#include "tests/support/phonebooks.h"
#include "tests/support/read_until.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/stopped_program.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;
namespace fs = std::filesystem;

namespace {

// Every run keeps its backups in a folder of the test's own, never in the user's: the shared one,
// or while one lives, a test's own.
class State_Home {
public:
    // Has to match the path that the program builds under XDG_STATE_HOME, as the backup tests look
    // here for what the runs left.
    fs::path backups() const { return m_dir.path() / "corvane" / "backups"; }

private:
    Temp_Folder m_dir;
    // Declared after m_dir because its initial value is that folder's path; members are built in
    // order of declaration and destroyed in reverse, so the folder outlasts the variable that
    // names it.
    Scoped_Variable m_variable{"XDG_STATE_HOME", m_dir.path().string()};
};

// Built during static initialisation, before a test body runs, so a test without a State_Home of
// its own still keeps its backups out of the user's folder.
const State_Home shared_state_home;

// Element i is entry 81 + i: eight values for 81 to 88, then eight strings of eight flags for 89
// to 96. Entry 85, for example, is element 4, "4711". Entry 83 is empty on purpose of the file
// format: it must survive as an empty line.
const std::vector<std::string> configuration{"612345678", "698765432", "",         "555",
                                             "4711",      "0",         "600",      "255",
                                             "11110011",  "00000101",  "00000011", "00000011",
                                             "11111111",  "00000000",  "10000001", "01111110"};

// Gives the exact bytes of a *.sim file, with CR LF behind every line, the last one too: {"1", ""}
// becomes "1\r\n\r\n".
std::string sim_file(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

// Another program on the line changes an entry: one write command, straight to the device.
void change_behind_its_back(const std::string& device, const std::string& command) {
    // O_NOCTTY keeps the device from becoming the test process's controlling terminal.
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio{};
    tcgetattr(fd, &tio);
    // Raw mode stops the terminal layer from echoing the answer back to the phone and from turning
    // its CR into a newline, after which "OK\r\n" would not be found.
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    std::string line = command + "\r";
    ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    // Waiting for the OK makes sure that the entry is changed before the next run starts, and that
    // the answer is not left on the line for that run to read.
    const std::string answer = read_until(fd, "OK\r\n");
    close(fd);
    EXPECT_NE(answer.find("OK\r\n"), std::string::npos) << answer;
}

// Whether `text` is `pattern`, where each "…" in the pattern stands for any text.
bool matches(std::string_view text, std::string_view pattern) {
    // The pieces between the wildcards are looked for from left to right. The first must begin the
    // text and the last must end it; "…missing.sim: File not found.\n" has an empty first piece,
    // so it checks the ending alone.
    const std::string_view any = "…";
    const std::size_t first = pattern.find(any);
    // Without a wildcard the two must be equal, so an empty pattern fits nothing but empty text.
    if (first == std::string_view::npos)
        return text == pattern;
    if (!text.starts_with(pattern.substr(0, first)))
        return false;
    text.remove_prefix(first);
    // The wildcard takes more than one byte in UTF-8, so the step uses its size and not 1.
    pattern.remove_prefix(first + any.size());
    for (std::size_t next; (next = pattern.find(any)) != std::string_view::npos;
         pattern.remove_prefix(next + any.size())) {
        // The earliest place is enough, since it leaves the longest rest for the pieces to come.
        // For "abcabd" and "a…b…d", the text is "bcabd" after the first piece; "b" is found at 0,
        // which leaves "cabd", and that ends in "d".
        const std::size_t at = text.find(pattern.substr(0, next));
        if (at == std::string_view::npos)
            return false;
        text.remove_prefix(at + next);
    }
    // The earlier pieces are cut off by now, so the ending cannot overlap them: "ab" does not
    // match "ab…b".
    return text.ends_with(pattern);
}

// The regular files in a folder and what they hold.
std::map<std::string, std::string> files_in(const fs::path& folder) {
    // A map keyed by name, so two snapshots compare with == whatever order the folder is listed
    // in. Passing over what is not a regular file also keeps the named pipe from being read, which
    // would wait for a writer.
    std::map<std::string, std::string> files;
    for (const auto& item : fs::directory_iterator(folder))
        if (item.is_regular_file())
            files[item.path().filename().string()] = read_bytes(item.path());
    return files;
}

// Answer limits. A phone that answers is never waited out, however busy the machine; one that
// falls silent is, after the answers before its silence have had time to come.
const std::string answer_limit = "60000";
// In milliseconds. The expected messages say "within 2.0 s", so the two must change together.
const std::string silence_limit = "2000";

// A test that counts on silence passes silence_limit; with the long default, a slow machine does
// not turn a good run into a time-out.
std::vector<std::string> port_options(const Pty_Phone& phone,
                                      const std::string& limit = answer_limit) {
    return {"--port", phone.path(), "--timeout", limit};
}

// The first list is taken by value, so the caller's own stays as it was and can be used for the
// next run.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// The empty entry 83 has to come out as an empty line. Were it left out, each later value would
// move up one line and be taken for the entry before it.
TEST(Command_Line_Programmer, read_saves_what_the_rules_make_of_the_sim) {
    Pty_Phone phone({}, phonebook_of(configuration));
    Temp_Folder dir;
    Result r = run_corvane(with({"read", (dir / "unit.sim").string()}, port_options(phone)));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.last_line(), "Reading OK");
    EXPECT_EQ(r.err, "") << "no progress noise when standard error is not a terminal";
    EXPECT_EQ(read_bytes(dir / "unit.sim"), sim_file(configuration));
}

// The three runs share one phone and build on each other: the write sets the SIM, the first verify
// shows that it matches the file, and the second must report the one entry changed in between and
// no other.
TEST(Command_Line_Programmer, write_then_verify_and_find_an_entry_changed_behind_its_back) {
    Pty_Phone phone;
    Temp_Folder dir;
    write_bytes(dir / "unit.sim", sim_file(configuration));
    Result written = run_corvane(with({"write", (dir / "unit.sim").string()}, port_options(phone)));
    EXPECT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(written.last_line(), "Writing OK");

    Result same = run_corvane(with({"verify", (dir / "unit.sim").string()}, port_options(phone)));
    EXPECT_EQ(same.code, 0) << same.out << same.err;
    EXPECT_EQ(same.out, "SIM matches\n");

    change_behind_its_back(phone.path(), "AT+CPBW=85,\"999\"");
    Result changed =
        run_corvane(with({"verify", (dir / "unit.sim").string()}, port_options(phone)));
    // A difference has the exit code 1 to itself, apart from the codes 3 to 5 of runs that fail.
    EXPECT_EQ(changed.code, 1);
    EXPECT_EQ(changed.out, "Entry 85: expected \"4711\", found \"999\"\n1 entry differs\n");
}

TEST(Command_Line_Programmer, erase_empties_the_entries) {
    Pty_Phone phone({}, phonebook_of(configuration));
    Temp_Folder dir;
    Result erased = run_corvane(with({"erase"}, port_options(phone)));
    EXPECT_EQ(erased.code, 0) << erased.err;
    EXPECT_EQ(erased.last_line(), "Erase OK");
    Result read = run_corvane(with({"read", (dir / "empty.sim").string()}, port_options(phone)));
    EXPECT_EQ(read.code, 0);
    // Erased entries do not all read back alike: 81 to 88 give empty lines, 89 to 96 give eight
    // zeros. resize keeps the eight empty strings and adds the eight of zeros behind them.
    std::vector<std::string> empty(8, "");
    empty.resize(16, "00000000");
    EXPECT_EQ(read_bytes(dir / "empty.sim"), sim_file(empty));
}

// Each row runs once and is checked for its exit code, last line of output and error text, and
// then for having changed neither the folder's files nor the SIM. The code is 3 when the phone
// refuses, 4 when the port or the answer is missing, and 5 when a file or a value in it cannot be
// used.
TEST(Command_Line_Programmer, each_failure_has_its_exit_code_and_message) {
    Temp_Folder dir;
    write_bytes(dir / "unit.sim", sim_file(configuration));
    // Exists beforehand, so that the row reading onto it can show that a refused save leaves the
    // old content in place.
    write_bytes(dir / "kept.sim", "old\r\n");
    // The double quote is the second character of entry 83, as the expected message counts it.
    // Within a write command it would end the quoted number early.
    write_bytes(dir / "unsafe.sim", "1\r\n2\r\n3\"ATD112;\r\n");
    // Nobody writes to this pipe, so a plain open for reading would wait for ever. That the run
    // ends at all is part of what the row shows.
    ASSERT_EQ(mkfifo((dir / "pipe.sim").c_str(), 0666), 0);
    const auto in_dir = [&dir](const char* name) { return (dir / name).string(); };
    std::vector<std::string> with_ctrl_z = configuration;
    // Split in two because a hex escape takes in every hex digit that follows: "\x1a8" would be
    // one escape, not byte 26 and an 8. The byte comes third, which is the "character 3" of the
    // expected message.
    with_ctrl_z[1] = "69\x1a"
                     "8"; // what a *.sim file reads as its end
    Phone_Options refusing_select;
    refusing_select.select_error = true;
    Phone_Options silent_at_90;
    // Entries are read in order from 81, so nine answers arrive before the silence at 90. The run
    // fails half way, and out.sim must not appear with what it had by then.
    silent_at_90.fault_location = 90;
    silent_at_90.fault = Location_Fault::silence;

    struct Failure {
        const char* what;
        std::optional<Phone_Options> phone; // none: no phone, the arguments name the port
        std::vector<std::string> on_sim;
        std::vector<std::string> args;
        int code;
        std::string last_line; // of standard output; empty: nothing is printed there
        std::string err;       // "…" stands for any text
        // Comes last so that a row can leave it out and get the long limit.
        std::string limit = answer_limit;
    };
    const Failure failures[] = {
        {"the phone refuses the select command",
         refusing_select,
         {},
         {"write", in_dir("unit.sim")},
         3,
         "Phone error",
         "…"},
        {"the phone falls silent",
         silent_at_90,
         configuration,
         {"read", in_dir("out.sim")},
         4,
         "Connection error",
         "…",
         silence_limit},
        {"no such device",
         std::nullopt,
         {},
         {"erase", "--port", "/dev/no-such-modem", "--timeout", "300"},
         4,
         "Connection error",
         "…/dev/no-such-modem…"},
        {"no such file",
         Phone_Options(),
         {},
         {"write", in_dir("missing.sim")},
         5,
         "",
         "…missing.sim: File not found.\n"},
        {"not a regular file",
         std::nullopt,
         {},
         {"describe", in_dir("pipe.sim")},
         5,
         "",
         "…pipe.sim: Not a regular file (a named pipe)\n"},
        // The backup of what the SIM held cannot keep the byte either, and says so first.
        {"a byte the file cannot keep",
         Phone_Options(),
         with_ctrl_z,
         {"read", in_dir("kept.sim")},
         5,
         "",
         "No backup of the SIM was kept.…\n…kept.sim: Entry 82 cannot be saved: its character 3 is "
         "byte 26 "
         "(Ctrl-Z), which a *.sim file cannot keep; the file was not changed.\n"},
        {"a byte the phone cannot take",
         Phone_Options(),
         configuration,
         {"write", in_dir("unsafe.sim")},
         5,
         "",
         "Entry 83 cannot be sent to the phone: its character 2 is a double quote; nothing was "
         "written to the SIM.\n"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        // Taken anew for each row, so that a change made by one row is not blamed on the next.
        const auto files_before = files_in(dir.path());
        // An optional, since two kinds of row have no phone: those that name a port which is not
        // there and those that need none. It is destroyed at the end of the pass, so each row
        // starts with a SIM of its own.
        std::optional<Pty_Phone> phone;
        if (f.phone)
            phone.emplace(*f.phone, phonebook_of(f.on_sim));
        // With a phone, its port and the limit go behind the row's arguments; without one, the
        // arguments run just as they stand.
        Result r = run_corvane(phone ? with(f.args, port_options(*phone, f.limit)) : f.args);
        EXPECT_EQ(r.code, f.code);
        EXPECT_EQ(r.last_line(), f.last_line) << r.out;
        // The whole output is checked as well, since an empty last line says less than no output
        // at all.
        if (f.last_line.empty()) {
            EXPECT_EQ(r.out, "");
        }
        EXPECT_TRUE(matches(r.err, f.err)) << r.err;
        EXPECT_EQ(files_in(dir.path()), files_before) << "a failed run changes no file";
        if (phone) {
            // The whole phonebook is compared, so a write that was begun and then given up would
            // show.
            EXPECT_EQ(phone->phonebook(), phonebook_of(f.on_sim)) << "a failed run changes the SIM";
        }
    }
}

TEST(Command_Line_Programmer, the_port_is_taken_exactly_as_given) {
    Pty_Phone phone({}, phonebook_of(configuration));
    Temp_Folder dir;
    // The blank would show up a name that is split or cut on its way to the port. The link leads
    // to the phone's terminal, so the read can succeed under this name.
    const fs::path spaced = dir / "my modem";
    fs::create_symlink(phone.path(), spaced);
    Result whole = run_corvane({"read", (dir / "unit.sim").string(), "--port", spaced.string()});
    EXPECT_EQ(whole.code, 0) << "a name with a blank: " << whole.err;

    // An empty name must be refused and not replaced by a default port. A name without a folder is
    // looked for in /dev, so ttyCorvaneMissing is reported as /dev/ttyCorvaneMissing.
    const struct {
        std::string port;
        std::string said;
    } failing[] = {
        {"", "no port is chosen"},
        {"ttyCorvaneMissing", "/dev/ttyCorvaneMissing: "},
    };
    for (const auto& c : failing) {
        Result r = run_corvane({"erase", "--port", c.port, "--timeout", "300"});
        EXPECT_EQ(r.code, 4) << c.port;
        // Position 0: the message has to begin with these words, not just hold them somewhere.
        EXPECT_EQ(r.err.find(c.said), 0u) << r.err;
    }
}

// The lock is taken through the device's own path and the run is given a link to it, so comparing
// names would not find the clash; the program has to see that both are one device.
TEST(Command_Line_Programmer, a_device_another_program_holds_under_any_name_is_in_use) {
    Pty_Phone phone({}, phonebook_of(configuration));
    Temp_Folder dir;
    fs::create_symlink(phone.path(), dir / "modem");
    const int held = open(phone.path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    // The lock belongs to this open file, so the descriptor must stay open until the run is over.
    // LOCK_NB makes the call fail at once, instead of waiting, if the terminal is locked already.
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    Result r = run_corvane({"erase", "--port", (dir / "modem").string(), "--timeout", "300"});
    EXPECT_EQ(r.code, 4);
    // The holder to be named is this test program itself, hence its own process id. The port
    // appears under the name that was given, the link's.
    EXPECT_EQ(r.err, (dir / "modem").string() + ": in use by another program (cli_tests, process " +
                         std::to_string(getpid()) + ")\n");
    EXPECT_EQ(phone.phonebook().find(81)->number, configuration[0]) << "the SIM was touched";
    close(held);
}

TEST(Command_Line_Programmer, stopped_by_a_signal_it_lets_the_port_go_and_ends_as_stopped) {
    // Each signal gets a terminal of its own, so a lock left behind by the first run could not
    // disturb the second.
    for (const int signal : {SIGINT, SIGTERM}) {
        Pseudo_Terminal silent; // no phone: the first command waits out its whole limit
        const Stopped_Program run = stop_while_holding(
            CORVANE_PATH, {"erase", "--port", silent.device_path(), "--timeout", "5000"},
            silent.device_path(), signal);
        EXPECT_TRUE(run.held) << signal;
        // The status must say that the signal ended the process, not that it exited with some
        // code, so that a shell sees the command as interrupted. The window program differs here:
        // it exits with 0.
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal)
            << signal << ": status " << run.status;
        EXPECT_FALSE(run.lock_left) << signal;
    }
}

TEST(Command_Line_Programmer, a_trace_holds_every_command_and_answer_line) {
    Pty_Phone phone({}, phonebook_of(configuration));
    Temp_Folder dir;
    Result r = run_corvane(
        with({"read", (dir / "unit.sim").string(), "--trace", (dir / "trace.log").string()},
             port_options(phone)));
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream trace(read_bytes(dir / "trace.log"));
    std::vector<std::string> sent, received;
    // The direction mark is at index 10, a blank at 11, and the text starts at 12. The size is
    // checked first because line[10] and substr(12) rely on it. A line with another mark than '>'
    // lands in received.
    for (std::string line; std::getline(trace, line);) {
        ASSERT_GE(line.size(), 12u) << line;
        (line[10] == '>' ? sent : received).push_back(line.substr(12));
    }
    // The alignment point (the echo turned on, a line of its own), the select command and the
    // sixteen reads; this phone echoed already, so its echo stays on.
    ASSERT_EQ(sent.size(), 19u);
    // The doubled backslashes are meant: the trace writes CR and LF out as visible escapes, so
    // each exchange stays on one line of the file.
    EXPECT_EQ(sent[0], "ATE1\\r\\n");
    // Only the start is compared, as this test does not fix the text that the question carries
    // behind its quote.
    EXPECT_TRUE(sent[1].starts_with("AT+CPBF=\"")) << sent[1];
    EXPECT_EQ(sent[2], "AT+CPBS=\"SM\"\\r\\n");
    // The read of entry n is at index n - 78, behind the three opening lines: 81 at 3, 96 at 18.
    EXPECT_EQ(sent[18], "AT+CPBR=96\\r\\n");
    EXPECT_NE(std::find(received.begin(), received.end(), "+CPBR: 81,\"612345678\",129,\"\"\\r\\n"),
              received.end());
    // One closing OK for each of the 19 lines sent.
    EXPECT_EQ(std::count(received.begin(), received.end(), "OK\\r\\n"), 19);
}

TEST(Command_Line_Programmer, describe_names_every_option_as_the_window_does) {
    Temp_Folder dir;
    write_bytes(dir / "unit.sim", sim_file(configuration));
    Result defaults = run_corvane({"describe"});
    Result loaded = run_corvane({"describe", (dir / "unit.sim").string()});
    ASSERT_EQ(defaults.code, 0);
    ASSERT_EQ(loaded.code, 0);
    // Walks the same layout tables that hold the window's controls, so an option added there is
    // looked for here without a change to this test.
    for (const auto& layout : flag_layouts)
        for (const auto& control : layout.controls) {
            // Check boxes are asked for their caption by number. Radio groups are numbered from 1
            // but stored from index 0, hence the - 1.
            std::string caption = control.kind == Control_Ref::Kind::check_box
                                      ? check_box_caption(control.number)
                                      : radio_group_designs[control.number - 1].caption;
            EXPECT_NE(defaults.out.find(" " + caption + ": "), std::string::npos) << caption;
        }
    EXPECT_NE(defaults.out.find("N1 (81): 601234567"), std::string::npos);
    EXPECT_NE(defaults.out.find("Z2-Z4 Sesitivity by: Edge"), std::string::npos);
    EXPECT_NE(defaults.out.find("Status Control: Disabled"), std::string::npos);
    EXPECT_NE(loaded.out.find("N2 (82): 698765432"), std::string::npos);
    // Entry 91 is the eleventh line of the file, element 91 - 81 = 10 of configuration.
    EXPECT_NE(loaded.out.find("  91 00000011\n"), std::string::npos);
    EXPECT_NE(loaded.out.find("SMS Enabled: on"), std::string::npos);
}

TEST(Command_Line_Programmer, port_and_limit_come_from_the_settings_file_beside_the_program) {
    Pty_Phone phone({}, phonebook_of(configuration));
    Temp_Folder dir;
    // The settings file is looked for beside the program, so the test runs a copy in its own
    // folder and leaves the folder of the built program alone.
    fs::copy_file(CORVANE_PATH, dir / "corvane");
    // Adds the owner's rights to whatever mode the copy has, so that it can be run.
    fs::permissions(dir / "corvane", fs::perms::owner_all, fs::perm_options::add);
    write_bytes(dir / "Corvane_Programmer.ini",
                "[Settings]\r\nPort_Number=" + phone.path() + "\r\nTimeout_for_command=300\r\n");
    // No --port is given, so the read reaches the phone through the file's Port_Number alone.
    Result r = run((dir / "corvane").string(), {"read", (dir / "unit.sim").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read_bytes(dir / "unit.sim"), sim_file(configuration));
}

namespace {

// The backups in the folder, newest first, by what the names say.
std::vector<fs::path> backups_in(const fs::path& folder) {
    // A folder that is not there gives an empty list, where directory_iterator would throw; a test
    // can thus ask before a backup was ever made.
    std::vector<fs::path> found;
    if (fs::exists(folder))
        for (const auto& item : fs::directory_iterator(folder))
            found.push_back(item.path());
    // Sorting through reverse iterators puts the greatest name first. That means newest first as
    // long as the names sort by time.
    std::sort(found.rbegin(), found.rend());
    return found;
}

// Entry 83 is filled and 84 is empty here, the other way round from configuration, so writing this
// set has to fill one entry and clear another.
const std::vector<std::string> other_configuration{
    "611111111", "622222222", "633333333", "",         "1",        "0",
    "15",        "2",         "00010000",  "00000001", "00000000", "00000000",
    "00001111",  "00000001",  "00000001",  "00000001"};

} // namespace

TEST(Command_Line_Backups, read_and_verify_keep_what_they_read_and_backups_lists_them_newest) {
    // A folder of its own: in the shared one, backups made by other tests would upset the count.
    State_Home home;
    Pty_Phone phone({}, phonebook_of(configuration));
    Temp_Folder dir;
    const std::string file = (dir / "unit.sim").string();
    ASSERT_EQ(run_corvane(with({"read", file}, port_options(phone))).code, 0);
    ASSERT_EQ(run_corvane(with({"verify", file}, port_options(phone))).code, 0);

    const auto backups = backups_in(home.backups());
    // One from the read and one from the verify. However close together the two runs are, the
    // second must not take the name of the first, or one backup would be lost.
    ASSERT_EQ(backups.size(), 2u);
    for (const auto& backup : backups)
        EXPECT_EQ(read_bytes(backup), sim_file(configuration)) << backup;
    // Exactly 0700, so a right given to the group or to others fails the test as much as one
    // missing for the owner.
    EXPECT_EQ(fs::status(home.backups()).permissions(), fs::perms::owner_all);

    Result listed = run_corvane({"backups"});
    EXPECT_EQ(listed.code, 0) << listed.err;
    // One full path a line, in the order that backups_in gives, which makes this the check of
    // newest first.
    EXPECT_EQ(listed.out, backups[0].string() + "\n" + backups[1].string() + "\n");
}

// Each backup is taken before its command changes anything, so it holds the state that the step
// before left: configuration for the write, other_configuration for the erase.
TEST(Command_Line_Backups, write_and_erase_with_backup_keep_the_sim_as_it_was_before) {
    State_Home home;
    Pty_Phone phone({}, phonebook_of(configuration));
    Temp_Folder dir;
    write_bytes(dir / "other.sim", sim_file(other_configuration));

    Result written =
        run_corvane(with({"write", (dir / "other.sim").string(), "--backup"}, port_options(phone)));
    EXPECT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(written.last_line(), "Writing OK");
    EXPECT_EQ(numbers_in(phone.phonebook()), other_configuration);
    auto backups = backups_in(home.backups());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(read_bytes(backups[0]), sim_file(configuration));

    Result erased = run_corvane(with({"erase", "--backup"}, port_options(phone)));
    EXPECT_EQ(erased.code, 0) << erased.err;
    EXPECT_EQ(phone.phonebook().used(), 0u);
    backups = backups_in(home.backups());
    ASSERT_EQ(backups.size(), 2u);
    // The newest backup is the erase's, so it holds what the write had put on the SIM and not what
    // the test began with.
    EXPECT_EQ(read_bytes(backups[0]), sim_file(other_configuration));

    // Without the option, a write keeps nothing.
    ASSERT_EQ(run_corvane(with({"write", (dir / "other.sim").string()}, port_options(phone))).code,
              0);
    EXPECT_EQ(backups_in(home.backups()).size(), 2u);
}

// The read for the backup breaks off in the middle, by a refusal at entry 88 or by silence at 90.
// The change may not begin until that read is complete, so all sixteen values must still be there
// and no partial backup may be left.
TEST(Command_Line_Backups, a_failed_read_before_the_change_leaves_the_sim_untouched) {
    Temp_Folder dir;
    write_bytes(dir / "other.sim", sim_file(other_configuration));
    Phone_Options refusing;
    // Keyed by the text of the command, so this one read is refused and the reads before it are
    // answered.
    refusing.scripted_answers["AT+CPBR=88"] = "\r\nERROR\r\n";
    Phone_Options silent;
    silent.fault_location = 90;
    silent.fault = Location_Fault::silence;
    struct Case {
        std::vector<std::string> args;
        Phone_Options phone;
        int code;
        std::string last_line;
        std::string message;
        std::string limit = answer_limit;
    };
    const Case cases[] = {
        {{"write", (dir / "other.sim").string(), "--backup"},
         refusing,
         3,
         "Phone error",
         "The SIM could not be read for its backup, so nothing was written.\n"
         "The phone refused AT+CPBR=88 (entry 88): ERROR.\n"},
        {{"erase", "--backup"},
         silent,
         4,
         "Connection error",
         "The SIM could not be read for its backup, so nothing was erased.\n"
         "No answer to AT+CPBR=90 (entry 90) within 2.0 s.",
         silence_limit},
    };
    for (const auto& c : cases) {
        // Made for each row together with the phone, so the check for an empty folder cannot be
        // upset by another row.
        State_Home home;
        Pty_Phone phone(c.phone, phonebook_of(configuration));
        Result r = run_corvane(with(c.args, port_options(phone, c.limit)));
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(r.last_line(), c.last_line);
        EXPECT_TRUE(r.err.starts_with(c.message)) << r.err; // and the reason of the read
        EXPECT_EQ(numbers_in(phone.phonebook()), configuration) << c.args[0];
        EXPECT_TRUE(backups_in(home.backups()).empty());
    }
}

TEST(Command_Line_Backups, a_backup_that_cannot_be_written_is_reported_and_the_command_goes_on) {
    State_Home home; // put back when the test ends
    Temp_Folder dir;
    write_bytes(dir / "in the way", "");
    // The variable now names a regular file. mkdir gives EEXIST for the file itself and ENOTDIR
    // for corvane below it, which is why the expected message names that folder and says "Not a
    // directory".
    setenv("XDG_STATE_HOME", (dir / "in the way").c_str(), 1);
    Pty_Phone phone({}, phonebook_of(configuration));
    write_bytes(dir / "other.sim", sim_file(other_configuration));
    const std::string reported = "No backup of the SIM was kept. Cannot create the backup folder " +
                                 (dir / "in the way/corvane").string() + ": Not a directory.\n";

    Result read = run_corvane(with({"read", (dir / "unit.sim").string()}, port_options(phone)));
    Result written =
        run_corvane(with({"write", (dir / "other.sim").string(), "--backup"}, port_options(phone)));
    Result listed = run_corvane({"backups"});

    // For read and write the backup comes on top of the real work, so its loss is told on standard
    // error and the code stays 0. For the backups command the folder is the whole task, so the
    // same obstacle gives code 5.
    EXPECT_EQ(read.code, 0);
    EXPECT_EQ(read.err, reported);
    EXPECT_EQ(read_bytes(dir / "unit.sim"), sim_file(configuration));
    EXPECT_EQ(written.code, 0);
    EXPECT_EQ(written.err, reported);
    EXPECT_EQ(numbers_in(phone.phonebook()), other_configuration);
    EXPECT_EQ(listed.code, 5);
    EXPECT_NE(listed.err.find("Cannot list the backups in"), std::string::npos) << listed.err;
}

// Control bytes come in from both sides, the file and the SIM. The test asks for their escaped
// form in the output and then makes sure that no raw one is in either stream.
TEST(Command_Line_Programmer, values_from_files_and_phones_are_printed_escaped) {
    Temp_Folder dir;
    std::vector<std::string> lines = configuration;
    lines[0] = "6\x1b]0;owned\x07"; // would retitle the terminal
    lines[4] = "\x1b[2J4711";       // would clear it
    // Printed raw, the CR would move the cursor back to the start of the line, and the rest would
    // pass for a difference found by verify.
    lines[5] = "1\r"
               "Entry 85: expected \"x\""; // not an integer: shown in an error
    write_bytes(dir / "odd.sim", sim_file(lines));
    std::vector<std::string> on_sim = configuration;
    on_sim[1] = "69\x1b[1AEntry 99"; // would overwrite the line printed before it
    Pty_Phone phone({}, phonebook_of(on_sim));

    Result described = run_corvane({"describe", (dir / "odd.sim").string()});
    Result verified =
        run_corvane(with({"verify", (dir / "odd.sim").string()}, port_options(phone)));

    EXPECT_NE(described.out.find("N1 (81): 6\\x1B]0;owned\\x07\n"), std::string::npos)
        << described.out;
    EXPECT_NE(described.out.find("  85: \\x1B[2J4711\n"), std::string::npos) << described.out;
    // This value comes from the phone, so verify has to escape what it finds on the SIM as well as
    // what the file holds.
    EXPECT_NE(verified.out.find("Entry 82: expected \"698765432\", found \"69\\x1B[1AEntry 99\"\n"),
              std::string::npos)
        << verified.out;
    EXPECT_NE(described.err.find("'1\\rEntry 85: expected \"x\"' is not a valid integer value."),
              std::string::npos)
        << described.err;
    // The newline is not in the list, since the program ends its own lines with it.
    for (const Result* r : {&described, &verified})
        for (char byte : {'\x1b', '\x07', '\r'}) {
            EXPECT_EQ(r->out.find(byte), std::string::npos) << int(byte);
            EXPECT_EQ(r->err.find(byte), std::string::npos) << int(byte);
        }
}

TEST(Command_Line_Programmer, a_new_run_does_not_take_the_late_answer_of_the_run_before) {
    // The first run's write of entry 85 waits out its limit; its answer comes while the second
    // run, started at once, waits for the answer to its alignment question. Without an echo,
    // nothing but that answer can tell the late OK from the second run's own.
    for (bool echo : {true, false}) {
        SCOPED_TRACE(echo ? "echo" : "no echo");
        Phone_Options options;
        options.echo = echo;
        options.late_location = 85;
        // The answer falls due 1600 ms after the command, some 600 ms after the first run has
        // given up at its limit of 1000 ms.
        options.late_delay = std::chrono::milliseconds(1600);
        Pty_Phone phone(options, phonebook_of(configuration));
        Temp_Folder dir;
        std::vector<std::string> first_file = configuration;
        first_file[85 - 81] = "1234";
        write_bytes(dir / "first.sim", sim_file(first_file));
        std::vector<std::string> second_file = configuration;
        // Just the values 81 to 88 change. The flag entries keep their strings, so entry 90 is
        // still written as "00000101", the text in the expected refusal.
        for (int n = 81; n <= 88; ++n)
            second_file[n - 81] = "7";
        write_bytes(dir / "second.sim", sim_file(second_file));
        const std::vector<std::string> slow = {"--port", phone.path(), "--timeout", "1000"};

        Result first = run_corvane(
            with({"write", (dir / "first.sim").string(), "--trace", (dir / "first.log").string()},
                 slow));
        EXPECT_EQ(first.code, 4);
        EXPECT_NE(first.err.find("No answer to AT+CPBW=85,\"1234\" (entry 85) within 1.0 s."),
                  std::string::npos)
            << first.err;
        EXPECT_NE(read_bytes(dir / "first.log")
                      .find(" ! time-out: no answer to AT+CPBW=85,\"1234\" "
                            "within 1.0 s\n"),
                  std::string::npos)
            << read_bytes(dir / "first.log");

        // Only that write was slow; the phone now refuses entry 90.
        Phone_Options in_time;
        in_time.echo = echo;
        in_time.fault_location = 90;
        in_time.fault = Location_Fault::error;
        phone.set_options(in_time);
        Result second = run_corvane(
            with({"write", (dir / "second.sim").string(), "--trace", (dir / "second.log").string()},
                 slow));
        // Were the late OK taken for an answer to the second run, every later answer would count
        // for the command after its own, and the ERROR for entry 90 would be reported against
        // another entry.
        EXPECT_EQ(second.code, 3);
        EXPECT_EQ(second.last_line(), "Phone error");
        EXPECT_NE(second.err.find("The phone refused AT+CPBW=90,\"00000101\" (entry 90): ERROR."),
                  std::string::npos)
            << second.err;
        // The second run writes 81 to 89 before it is refused at 90, so those nine come from its
        // file. The rest come from the first file, whose lines from 90 on are the same as what the
        // phone started with, as that run stopped at 85.
        std::vector<std::string> expected = first_file;
        for (int n = 81; n < 90; ++n)
            expected[n - 81] = second_file[n - 81];
        std::vector<std::string> held;
        for (int n = 81; n <= 96; ++n)
            held.push_back(phone.phonebook().find(n)->number);
        EXPECT_EQ(held, expected);
        // Wherever the late answer fell (before the second run opened the port, among the
        // answers of its opening, or after them), no phonebook command went out before the
        // second run had aligned with the phone: the echo of its alignment line came first.
        const std::string trace = read_bytes(dir / "second.log");
        // This holds for the phone that starts without an echo too, since ATE1 goes out before the
        // question and turns the echo on.
        const std::size_t aligned = trace.find("< AT+CPBF=\"");
        ASSERT_NE(aligned, std::string::npos) << trace;
        for (const char* command : {"> AT+CPBS", "> AT+CPBW", "> AT+CPBR"})
            EXPECT_EQ(trace.substr(0, aligned).find(command), std::string::npos) << command << "\n"
                                                                                 << trace;
    }
}

TEST(Command_Line_Programmer, a_trace_that_cannot_be_kept_stops_the_run_before_the_phone) {
    Pty_Phone phone({}, phonebook_of(configuration));
    Temp_Folder dir;
    write_bytes(dir / "unit.sim", sim_file(configuration));
    const std::string unit = (dir / "unit.sim").string();
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    // The targets are the configuration file under two spellings, a file in a folder that is
    // missing, a folder, a named pipe, and the port by its own path and through a link. Naming the
    // configuration file is an error in the arguments, code 2; the others give code 5.
    const Case cases[] = {
        {{"write", unit, "--trace", unit}, 2, "is the configuration file itself"},
        {{"read", unit, "--trace", (dir / "." / "unit.sim").string()},
         2,
         "is the configuration file itself"},
        {{"verify", unit, "--trace", (dir / "no-such-folder" / "t.log").string()},
         5,
         "Cannot write the trace file"},
        {{"erase", "--trace", dir.path().string()}, 5, "Cannot write the trace file"},
        {{"erase", "--trace", (dir / "fifo").string()},
         5,
         "Cannot write the trace file " + (dir / "fifo").string() +
             ": it is not a regular file (a named pipe)"},
        {{"erase", "--trace", phone.path()},
         5,
         "Cannot write the trace file " + phone.path() + ": it is the port itself"},
        {{"erase", "--trace", (dir / "modem").string()},
         5,
         "Cannot write the trace file " + (dir / "modem").string() + ": it is the port itself"},
    };
    // A named pipe without a reader would hold an open for writing for ever.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The table holds this name as text only, so it is enough that the link exists before the loop
    // starts.
    fs::create_symlink(phone.path(), dir / "modem");
    for (const Case& c : cases) {
        Result r = run_corvane(with(c.args, port_options(phone)));
        EXPECT_EQ(r.code, c.code) << ::testing::PrintToString(c.args);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // A trace file is emptied when it is opened, so the rows that aim at unit.sim must be refused
    // before that, or the configuration would be gone.
    EXPECT_EQ(read_bytes(dir / "unit.sim"), sim_file(configuration));
    // Counting bytes is stricter than comparing the phonebook: even a command that changes nothing
    // would show.
    EXPECT_EQ(phone.with_phone([](Simulated_Phone& p) { return p.bytes_received(); }), 0u)
        << "the phone was touched";
}

TEST(Command_Line_Programmer, settings_it_cannot_use_are_told_and_the_trace_never_goes_over_them) {
    using namespace std::string_literals;
    Pty_Phone phone({}, phonebook_of(configuration));
    Temp_Folder dir;
    fs::copy_file(CORVANE_PATH, dir / "corvane");
    fs::permissions(dir / "corvane", fs::perms::owner_all, fs::perm_options::add);
    const fs::path settings = dir / "Corvane_Programmer.ini";
    // The phone is named on the command line, so the read can succeed while the setting for the
    // port cannot be used.
    const std::string port = "--port=" + phone.path();
    struct Case {
        std::string line; // in [Settings]
        std::string told;
    };
    // The first value needs the s suffix: a string made from the plain literal would stop at the
    // zero byte and hold just "Port_Number=DE". Positions in the messages count from 1 within the
    // value, so "DE" and "96" put the control byte at character 3. The last value is 2000 bytes
    // long against a limit of 1024.
    const Case cases[] = {
        {"Port_Number=DE\0MO"s,
         "Port_Number holds the control byte 0 at character 3; the default \"COM1 3F8h\" is used."},
        {"Baud_Rate=96\x1b"
         "00",
         "Baud_Rate holds the control byte 27 at character 3; the default "
         "\"9600\" is used."},
        {"Timeout_for_command=" + std::string(2000, '1'),
         "Timeout_for_command is 2000 bytes long, more than the 1024 a setting may hold; the "
         "default 1000 ms is used."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        // Written afresh with a single bad line, so that the whole of standard error can be
        // compared with one message.
        write_bytes(settings, "[Settings]\r\n" + c.line + "\r\n");
        // The answer limit comes from the command line: a setting that cannot be used would
        // leave the default second, which a busy machine may pass.
        Result r = run((dir / "corvane").string(),
                       {"read", (dir / "unit.sim").string(), port, "--timeout", "60000"});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, settings.string() + ": " + c.told + "\n");
        // If the zero byte were taken as the end of the name, the port would be "DE" and its lock
        // file LCK..DE. None may turn up in the folders where lock files are kept.
        for (const std::string& folder : serial_lock_folders)
            EXPECT_FALSE(fs::exists(folder + "/LCK..DE")) << folder;
    }

    // The bytes that the last row left, read before the run so that a trace opened over them would
    // show as a change.
    const std::string before = read_bytes(settings);
    Result r = run((dir / "corvane").string(), {"erase", port, "--trace", settings.string()});
    EXPECT_EQ(r.code, 5);
    EXPECT_NE(r.err.find("Cannot write the trace file " + settings.string() +
                         ": it is the settings file itself"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_bytes(settings), before);
}

TEST(Command_Line_Programmer, every_modem_dialect_serves_or_says_why_not) {
    using namespace std::chrono_literals;
    Temp_Folder dir;
    write_bytes(dir / "unit.sim", sim_file(configuration));
    const std::string unit = (dir / "unit.sim").string(), back = (dir / "back.sim").string();
    struct Dialect {
        const char* name;
        // Works on a default Phone_Options, so a row names just what sets its phone apart.
        std::function<void(Phone_Options&)> configure;
        int code;        // of the first write; 0: write, verify, read and erase all succeed
        std::string err; // what standard error says when it fails
        std::string limit = answer_limit;
    };
    // Entry 85 is the slow one in both slow rows: 150 ms is far inside the limit of 60000 ms and
    // must pass, while 6 s is beyond 2000 ms and must end in code 4. With 90 locations, entries up
    // to 90 fit and 91 is the first to be refused.
    const Dialect dialects[] = {
        {"plain", [](Phone_Options&) {}, 0, ""},
        {"extended errors", [](Phone_Options& o) { o.error_mode = 1; }, 0, ""},
        {"verbose errors", [](Phone_Options& o) { o.error_mode = 2; }, 0, ""},
        {"no echo, bare AT refused",
         [](Phone_Options& o) { o.echo = false, o.refuse_bare_at = true; }, 0, ""},
        {"phonebook lines after the OK", [](Phone_Options& o) { o.entries_after_ok = 30ms; }, 0,
         ""},
        {"no echo, phonebook lines after the OK",
         [](Phone_Options& o) { o.echo = false, o.entries_after_ok = 30ms; }, 0, ""},
        {"an empty number deletes", [](Phone_Options& o) { o.empty_number_deletes = true; }, 0, ""},
        {"a slow location within the limit",
         [](Phone_Options& o) { o.late_location = 85, o.late_delay = 150ms; }, 0, ""},
        {"a slow location past the limit",
         [](Phone_Options& o) { o.late_location = 85, o.late_delay = 6s; }, 4,
         "No answer to AT+CPBW=85,\"4711\" (entry 85) within 2.0 s.", silence_limit},
        {"a PIN", [](Phone_Options& o) { o.pin = "0000"; }, 3, "asks for its PIN"},
        {"a PIN, extended errors", [](Phone_Options& o) { o.pin = "0000", o.error_mode = 1; }, 3,
         "+CME ERROR: 11 (SIM PIN required)."},
        {"90 locations", [](Phone_Options& o) { o.locations = 90, o.error_mode = 1; }, 3,
         "(entry 91): +CME ERROR: 21 (invalid index"},
    };
    for (const Dialect& d : dialects) {
        SCOPED_TRACE(d.name);
        Phone_Options options;
        d.configure(options);
        // A new phone for each dialect, so entries written under one cannot make the verify of the
        // next succeed.
        Pty_Phone phone(options);
        const std::vector<std::string> port = port_options(phone, d.limit);
        Result written = run_corvane(with({"write", unit}, port));
        EXPECT_EQ(written.code, d.code) << written.err;
        if (d.code != 0) {
            EXPECT_NE(written.err.find(d.err), std::string::npos) << written.err;
            // After a failed write there is no known content to verify or read back, so the other
            // three commands are left out.
            continue;
        }
        EXPECT_EQ(written.err, "");
        Result verified = run_corvane(with({"verify", unit}, port));
        EXPECT_EQ(verified.code, 0) << verified.out << verified.err;
        Result read = run_corvane(with({"read", back}, port));
        EXPECT_EQ(read.code, 0) << read.err;
        // The read goes to back.sim and not to the file that was written from, so the comparison
        // cannot be met by the input itself.
        EXPECT_EQ(read_bytes(back), sim_file(configuration));
        Result erased = run_corvane(with({"erase"}, port));
        EXPECT_EQ(erased.code, 0) << erased.err;
        // The erase has to leave nothing stored both on the phone that deletes an entry for an
        // empty number and on those without that option.
        EXPECT_EQ(phone.phonebook().used(), 0u);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Which paths are serial lines, and typed paths on their way to one.
#include "link/comm_functions.h"
#include "link/serial_device.h"
#include "phone/pseudo_terminal.h"
#include "tests/link/port_holder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvane;
using corvane::test_support::Holder;
namespace fs = std::filesystem;

// Decides which paths may be opened as a port: not_a_serial_device gives the reason for a refusal,
// is_serial_device a plain yes or no, and Open_Port passes the same reason on as its failure. A
// pseudo-terminal counts as serial until some session uses it as its terminal, which the tests
// bring about with child processes. The last test covers paths still being typed.
TEST(Serial_Device, only_serial_lines_and_pseudo_terminals_are_opened_as_ports) {
    const test_support::Temp_Folder folder;
    Pseudo_Terminal line;
    std::ofstream((folder / "notes.txt").string()) << "not a port";
    fs::create_symlink(line.device_path(), (folder / "modem").string());

    struct Case {
        std::string path;
        std::string refusal; // empty for a serial device, or for nothing there
        bool serial;
    };
    std::vector<Case> cases{
        {line.device_path(), "", true},
        {(folder / "modem").string(), "", true},
        {(folder / "nothing-here").string(), "", false},
        {(folder / "notes.txt").string(), (folder / "notes.txt").string() + ": not a serial port",
         false},
        {folder.path().string(), folder.path().string() + ": not a serial port", false},
        {"/dev/null", "/dev/null: not a serial port", false},
        {"/dev/tty", "/dev/tty: the terminal this program runs in, not a serial port", false},
    };
    // Not every system has virtual consoles, so this case joins the table only where one exists.
    if (fs::exists("/dev/tty1"))
        cases.push_back({"/dev/tty1", "/dev/tty1: a virtual console, not a serial port", false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The two answers are not opposites: a path with nothing there gets no refusal text and is
        // still no serial device.
        EXPECT_EQ(not_a_serial_device(c.path), c.refusal);
        EXPECT_EQ(is_serial_device(c.path), c.serial);
        if (!c.refusal.empty()) {
            EXPECT_EQ(Open_Port(c.path, "9600", "None").failure(), c.refusal);
        }
    }
}

TEST(Serial_Device, the_controlling_terminal_of_the_program_is_not_a_serial_device) {
    Pseudo_Terminal line;
    ASSERT_TRUE(is_serial_device(line.device_path()));
    // A process of a session of its own, whose first terminal opened becomes its controlling
    // terminal, with the standard streams elsewhere.
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        // Opened without O_NOCTTY, so that the new session, which has no terminal yet, takes this
        // one as its own.
        const int terminal = ::open(line.device_path().c_str(), O_RDWR);
        const int nowhere = ::open("/dev/null", O_RDWR);
        // With the standard streams on /dev/null, the refusal can come only from the controlling
        // terminal and not from standard input being on the device.
        for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            ::dup2(nowhere, stream);
        // A failed expectation in the child would not reach the parent's test result, so the
        // outcome travels as the exit status. _exit also keeps the child from running the exit
        // handlers and flushing the buffers it copied from the parent.
        const bool refused =
            terminal >= 0 && !is_serial_device(line.device_path()) &&
            not_a_serial_device(line.device_path()) ==
                line.device_path() + ": the terminal this program runs in, not a serial port";
        ::_exit(refused ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Serial_Device, the_terminal_of_another_session_is_not_a_serial_device) {
    Pseudo_Terminal line;
    {
        // The holder lives in a block of its own, because the check after the block needs its
        // session to have ended.
        Holder shell(line.device_path(), "other-shell", Holder::Hold::as_session_terminal);
        EXPECT_EQ(not_a_serial_device(line.device_path()),
                  line.device_path() + ": the terminal of other-shell (process " +
                      std::to_string(shell.id()) + "), not a serial port");
    }
    EXPECT_TRUE(is_serial_device(line.device_path())) << "once the session has ended";
}

TEST(Serial_Device, a_typed_path_may_be_on_its_way_while_it_begins_a_name_in_its_folder) {
    const test_support::Temp_Folder folder;
    std::ofstream((folder / "modem-1").string());
    const std::string base = folder.path().string();
    // With modem-1 in the folder, "/mod" and "/modem-" can still grow into it, and the folder
    // itself counts with or without its slash. The complete name does not, nor does "/mod/x",
    // whose folder does not exist.
    const std::pair<std::string, bool> cases[] = {
        {base + "/mod", true},      {base + "/modem-", true},
        {base + "/", true},         {base, true},
        {base + "/modem-1", false}, {base + "/x", false},
        {base + "/mod/x", false},   {"", false},
    };
    for (const auto& [path, on_its_way] : cases)
        EXPECT_EQ(begins_an_existing_path(path), on_its_way) << path;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/comm_functions.h"
#include "link/qt_phone_link.h"
#include "phone/phonebook_file.h"
#include "tests/support/programmer.h"
#include "tests/support/temp_folder.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace corvane;

#ifdef PHONE_SIM_PATH

// Runs the phone simulator as a process of its own and judges it by what it prints, its exit code
// and the files it leaves behind. The first test takes the path a user's program takes: it opens
// the simulator's link, writes an entry, reads it back after a reopen, then stops the process and
// looks at the saved phonebook. The second starts it with arguments it has to refuse. Both need
// PHONE_SIM_PATH, the program to start.
TEST(Phone_Sim, serves_through_its_link_across_reopens_and_keeps_the_phonebook_on_stop) {
    const test_support::Temp_Folder dir;
    const auto link = dir / "phone";
    const auto book = dir / "phonebook.txt";
    QProcess sim;
    sim.start(PHONE_SIM_PATH, {"--link", QString::fromStdString(link.string()), "--phonebook",
                               QString::fromStdString(book.string()), "--no-echo"});
    // The first line of output is the device path. The link is checked right after it without
    // further waiting, so the simulator has to make the link before it prints.
    ASSERT_TRUE(sim.waitForReadyRead(5000)) << sim.readAllStandardError().toStdString();
    const std::string device = sim.readLine().trimmed().toStdString();
    EXPECT_EQ(std::filesystem::read_symlink(link), device);

    test_support::Link_Program program(500);
    // Each command has an open and a close of its own, so the entry read in the second round must
    // have outlived the first round's close.
    for (const char* command : {"AT+CPBW=81,\"5550\"\r\n", "AT+CPBR=81\r\n"}) {
        program.handle = Open_Port(link.string(), "9600", "None");
        ASSERT_TRUE(program.handle.is_open()) << program.handle.failure();
        EXPECT_TRUE(program.send(command).Got_OK) << command;
        Close_Port(program.handle);
    }
    EXPECT_EQ(program.link.exchange().CPBR_Line, "+CPBR: 81,\"5550\",129,\"\"");

    // On Unix this sends SIGTERM. A process that simply died of it would be reported as CrashExit,
    // so NormalExit with code 0 shows an orderly stop.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
    // symlink_status looks at the link itself; following it would also report a dangling link as
    // absent.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    EXPECT_EQ(load_phonebook(book).find(81)->number, "5550");
}

TEST(Phone_Sim, refuses_bad_options_and_files_it_must_not_touch) {
    const test_support::Temp_Folder dir;
    std::filesystem::create_directories(dir / "a_directory");
    {
        std::ofstream bad(dir / "bad.txt");
        bad << "81,\"112\n";
    }
    struct Case {
        QStringList arguments;
        int exit_code;
        const char* message;
    };
    // Refused options end with code 2, a refused link or phonebook path with code 1.
    const Case cases[] = {
        {{"--baud", "fast"}, 2, "--baud needs a whole number"},
        {{"--fault", "silence"}, 2, "--fault needs --fault-at"},
        {{"--wobble"}, 2, "unknown option '--wobble'"},
        {{"--late-by", "5000"}, 2, "--late-by needs --late-at, --late-once or --late-select"},
        {{"--pin", "12"}, 2, "--pin needs 4 to 8 digits, not '12'"},
        {{"--size", "0"}, 2, "--size needs a whole number from 1 to 250"},
        {{"--link", QString::fromStdString((dir / "a_directory").string())},
         1,
         "not a symbolic link"},
        {{"--phonebook", QString::fromStdString((dir / "bad.txt").string())},
         1,
         "bad.txt:1: expected a quoted number"},
    };
    for (const Case& c : cases) {
        QProcess sim;
        sim.start(PHONE_SIM_PATH, c.arguments);
        ASSERT_TRUE(sim.waitForFinished(5000)) << c.message;
        EXPECT_EQ(sim.exitCode(), c.exit_code) << c.message;
        EXPECT_NE(sim.readAllStandardError().toStdString().find(c.message), std::string::npos)
            << c.message;
    }
    // The refusals must also leave their targets alone: the directory is still one, and the broken
    // phonebook keeps its text byte for byte.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a_directory"));
    std::ifstream kept(dir / "bad.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "81,\"112\n");
}

#endif

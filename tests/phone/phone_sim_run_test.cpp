// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/read_until.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifdef PHONE_SIM_PATH

using namespace corvane;
using namespace corvane::test_support;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// phone-sim running with the given options, stopped as a user stops it.
class Phone_Sim_Process {
public:
    // Starts the program with its standard output on a pipe and takes the first line it prints as
    // the path of its device. If the start fails, device() stays empty, and the tests check that
    // first.
    explicit Phone_Sim_Process(std::vector<std::string> options) {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // argv[0] has to be in place before the pointers are collected, since inserting later
        // would move the strings they point into.
        options.insert(options.begin(), PHONE_SIM_PATH);
        std::vector<char*> argv;
        for (std::string& option : options)
            argv.push_back(option.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        // After a failed start the value of m_pid cannot be relied on, so it is set back to mean
        // no process.
        if (posix_spawn(&m_pid, PHONE_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end must go before the read. While it is open, the pipe
        // cannot report its end if the child exits without printing a line.
        close(out[1]);
        const std::string first_line = read_until(out[0], "\n");
        close(out[0]);
        if (!first_line.empty())
            m_device = first_line.substr(0, first_line.find('\n'));
    }
    ~Phone_Sim_Process() {
        // The check matters beyond tidiness: kill with -1 would signal every process this user may
        // signal.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            // Waits until the program is gone, so whatever it saves on SIGTERM is written before
            // the destructor returns.
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& device() const { return m_device; }
    void send_signal(int signal) const { kill(m_pid, signal); }

private:
    pid_t m_pid = -1;
    std::string m_device;
};

// Sends a command line and reads what comes back, up to `last`.
std::string talk(int fd, std::string_view command, std::string_view last) {
    EXPECT_EQ(write(fd, command.data(), command.size()), std::ssize(command));
    // `last` has to be text that first appears at the end of the expected answer, or the rest
    // would be left for the next read.
    return read_until(fd, last);
}

} // namespace

// Sets many options in one start and looks for the effect of each in the answers, by way of a real
// terminal device.
TEST(Phone_Sim_Run, the_dialect_options_reach_the_phone) {
    Phone_Sim_Process sim({"--no-echo", "--refuse-at", "--cmee", "1", "--pin", "1234", "--size",
                           "90", "--empty-write-deletes", "--cpbr-after-ok", "20", "--late-at",
                           "85", "--late-by", "300"});
    ASSERT_FALSE(sim.device().empty());
    const int fd = open(sim.device().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(talk(fd, "AT\r\n", "100\r\n"), "\r\n+CME ERROR: 100\r\n");
    EXPECT_EQ(talk(fd, "AT+CPBS=\"SM\"\r\n", "ERROR: 11\r\n"), "\r\n+CME ERROR: 11\r\n");
    EXPECT_EQ(talk(fd, "AT+CPIN=\"1234\"\r\n", "OK\r\n"), "\r\nOK\r\n");
    EXPECT_EQ(talk(fd, "AT+CPBR=91\r\n", "ERROR: 21\r\n"), "\r\n+CME ERROR: 21\r\n");

    // Two commands at once: the write of the late location holds up the read behind it, whose
    // phonebook line comes after its OK.
    const auto sent = Clock::now();
    EXPECT_EQ(talk(fd, "AT+CPBW=85,\"7\"\r\nAT+CPBR=85\r\n", "\"\"\r\n"),
              "\r\nOK\r\n\r\nOK\r\n\r\n+CPBR: 85,\"7\",129,\"\"\r\n");
    // Just a lower bound: a busy machine can make the answer later but not earlier.
    EXPECT_GE(Clock::now() - sent, 300ms);

    // Stores 5 at location 84 first, so that the empty write has something to delete. The count of
    // 1 afterwards is location 85 alone.
    EXPECT_EQ(talk(fd, "AT+CPBW=84,\"5\"\r\n", "OK\r\n"), "\r\nOK\r\n");
    EXPECT_EQ(talk(fd, "AT+CPBW=84,\"\"\r\nAT+CPBS?\r\n", "90\r\n\r\nOK\r\n"),
              "\r\nOK\r\n\r\n+CPBS: \"SM\",1,90\r\n\r\nOK\r\n");
    close(fd);
}

TEST(Phone_Sim_Run, a_location_late_once_and_the_echo_after_a_reopening_reach_the_phone) {
    Phone_Sim_Process sim({"--late-once", "85", "--late-by", "1000", "--echo-after-reopen", "off"});
    ASSERT_FALSE(sim.device().empty());
    int fd = open(sim.device().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    // The command behind the late one is echoed and answered once the phone turns to it.
    auto sent = Clock::now();
    // The end mark begins with 86, as a plain OK would already match the answer to the first
    // command.
    EXPECT_EQ(talk(fd, "AT+CPBR=85\r\nAT+CPBR=86\r\n", "86\r\n\r\nOK\r\n"),
              "AT+CPBR=85\r\n\r\nOK\r\nAT+CPBR=86\r\n\r\nOK\r\n");
    EXPECT_GE(Clock::now() - sent, 1000ms);
    // That it is late only once is the phone's own rule (see phone_dialects_test.cpp): a time
    // taken here would measure the machine as much.
    EXPECT_EQ(talk(fd, "AT+CPBW=85,\"1\"\r\n", "OK\r\n"), "AT+CPBW=85,\"1\"\r\n\r\nOK\r\n");
    close(fd);

    fd = open(sim.device().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    // The echo was on during the first opening; after the reopening the answer comes without it.
    EXPECT_EQ(talk(fd, "AT\r\n", "OK\r\n"), "\r\nOK\r\n");
    close(fd);
}

// Asks until the answer is `expected`: a signal reaches the tray a moment after it is sent.
std::string answer_becomes(int fd, std::string_view command, const std::string& expected) {
    std::string answer;
    // Up to 100 tries with 20 ms between them give the signal time to take effect without a fixed
    // long wait.
    for (int i = 0; i < 100 && answer != expected; ++i) {
        // A +CPIN answer has a blank line before its OK, so this read stops there and the next one
        // takes the OK.
        answer = talk(fd, command, "\r\n\r\n");
        answer += read_until(fd, "\r\n");
        if (answer != expected)
            std::this_thread::sleep_for(20ms);
    }
    // The last answer is returned even if it does not match, so the caller's check shows what came
    // instead.
    return answer;
}

// Changes cards from outside by signals, then reads the files to see that each card went back to
// its own.
TEST(Phone_Sim_Run, a_tray_of_cards_changed_by_signals_and_saved_back) {
    const Temp_Folder dir;
    write_bytes(dir / "b.txt", "81,\"622\",129,\"\"\n");
    {
        // One ICCID is given for two cards, so the second answers with one made up for it.
        // --pin-card counts from 1 and locks the second card.
        Phone_Sim_Process sim({"--sims", (dir / "a.txt").string() + "," + (dir / "b.txt").string(),
                               "--iccids", "8999000000000000027", "--pin-card", "2", "--cmee", "1",
                               "--no-echo", "--ccid", "iccid"});
        ASSERT_FALSE(sim.device().empty());
        const int fd = open(sim.device().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(talk(fd, "AT+CCID\r\n", "OK\r\n"),
                  "\r\n+ICCID: 8999000000000000027\r\n\r\nOK\r\n");
        EXPECT_EQ(talk(fd, "AT+CPBW=81,\"611\"\r\n", "OK\r\n"), "\r\nOK\r\n");
        // SIGUSR1 empties the slot, which shows as error 10; SIGUSR2 below puts the next card in.
        sim.send_signal(SIGUSR1);
        EXPECT_EQ(answer_becomes(fd, "AT+CPIN?\r\n", "\r\n+CME ERROR: 10\r\n"),
                  "\r\n+CME ERROR: 10\r\n");
        sim.send_signal(SIGUSR2);
        EXPECT_EQ(answer_becomes(fd, "AT+CPIN?\r\n", "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n"),
                  "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
        EXPECT_EQ(talk(fd, "AT+CCID\r\n", "OK\r\n"),
                  "\r\n+ICCID: 89990000000000000021\r\n\r\nOK\r\n");
        close(fd);
    }
    // The process has ended with the block above, so the files are final. The first card's file
    // holds the new entry, and the second's keeps its own although its PIN was not given.
    EXPECT_NE(read_bytes(dir / "a.txt").find("81,\"611\""), std::string::npos);
    EXPECT_NE(read_bytes(dir / "b.txt").find("81,\"622\""), std::string::npos);
}

#endif

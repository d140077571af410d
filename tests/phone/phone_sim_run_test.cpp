#include "tests/support/read_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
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
    explicit Phone_Sim_Process(std::vector<std::string> options) {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        options.insert(options.begin(), PHONE_SIM_PATH);
        std::vector<char*> argv;
        for (std::string& option : options)
            argv.push_back(option.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, PHONE_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        const std::string first_line = read_until(out[0], "\n");
        close(out[0]);
        if (!first_line.empty())
            m_device = first_line.substr(0, first_line.find('\n'));
    }
    ~Phone_Sim_Process() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& device() const { return m_device; }

private:
    pid_t m_pid = -1;
    std::string m_device;
};

} // namespace

TEST(Phone_Sim_Run, the_dialect_options_reach_the_phone) {
    Phone_Sim_Process sim({"--no-echo", "--refuse-at", "--cmee", "1", "--pin", "1234", "--size",
                           "90", "--empty-write-deletes", "--cpbr-after-ok", "20", "--late-at",
                           "85", "--late-by", "300"});
    ASSERT_FALSE(sim.device().empty());
    const int fd = open(sim.device().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    auto talk = [fd](std::string_view command, std::string_view last) {
        EXPECT_EQ(write(fd, command.data(), command.size()), std::ssize(command));
        return read_until(fd, last);
    };
    EXPECT_EQ(talk("AT\r\n", "100\r\n"), "\r\n+CME ERROR: 100\r\n");
    EXPECT_EQ(talk("AT+CPBS=\"SM\"\r\n", "ERROR: 11\r\n"), "\r\n+CME ERROR: 11\r\n");
    EXPECT_EQ(talk("AT+CPIN=\"1234\"\r\n", "OK\r\n"), "\r\nOK\r\n");
    EXPECT_EQ(talk("AT+CPBR=91\r\n", "ERROR: 21\r\n"), "\r\n+CME ERROR: 21\r\n");

    // Two commands at once: the write of the late location holds up the read behind it, whose
    // phonebook line comes after its OK.
    const auto sent = Clock::now();
    EXPECT_EQ(talk("AT+CPBW=85,\"7\"\r\nAT+CPBR=85\r\n", "\"\"\r\n"),
              "\r\nOK\r\n\r\nOK\r\n\r\n+CPBR: 85,\"7\",129,\"\"\r\n");
    EXPECT_GE(Clock::now() - sent, 300ms);

    EXPECT_EQ(talk("AT+CPBW=84,\"5\"\r\n", "OK\r\n"), "\r\nOK\r\n");
    EXPECT_EQ(talk("AT+CPBW=84,\"\"\r\nAT+CPBS?\r\n", "90\r\n\r\nOK\r\n"),
              "\r\nOK\r\n\r\n+CPBS: \"SM\",1,90\r\n\r\nOK\r\n");
    close(fd);
}

#endif

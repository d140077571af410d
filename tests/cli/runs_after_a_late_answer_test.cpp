// SPDX-License-Identifier: GPL-3.0-or-later
// A run of corvane that gives up on a late answer, and the run started right after it: whatever the
// phone's echo and speed, and however late the answer comes, the second run's every verdict is its
// own command's. The phone refuses entry 96: a verdict shifted by one command would take an OK for
// that refusal and say the run succeeded.
#include "tests/cli/run_corvane.h"
#include "tests/link/pty_phone.h"
#include "tests/support/phonebooks.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;
using namespace std::chrono_literals;

namespace {

// Room for any answer on a busy machine; the late answer still comes past it.
constexpr int limit_ms = 1000;

struct Phone_Case {
    bool echo;
    std::chrono::milliseconds latency; // before each answer
    double late_by_limits;             // how late the answer to entry 85 comes
};

std::string describe(const Phone_Case& c) {
    return std::string(c.echo ? "echo" : "no echo") + ", " + std::to_string(c.latency.count()) +
           " ms latency, " + std::to_string(c.late_by_limits) + " limits late";
}

} // namespace

class Runs_After_A_Late_Answer : public ::testing::TestWithParam<std::string> {};

TEST_P(Runs_After_A_Late_Answer, never_take_it_for_their_own) {
    const std::string command = GetParam();
    Temp_Folder dir;
    const Scoped_Variable state_home("XDG_STATE_HOME", (dir / "state").string());
    std::ofstream(dir / "unit.sim", std::ios::binary)
        << "611111111\r\n622222222\r\n\r\n\r\n1\r\n0\r\n5\r\n3\r\n00000000\r\n00000001\r\n"
           "00000000\r\n00000000\r\n00001111\r\n00000001\r\n00000001\r\n00000001\r\n";
    const Phone_Case cases[] = {
        {true, 0ms, 1.5},
        {false, 0ms, 4},
        {true, 200ms, 4},
        {false, 200ms, 1.5},
    };
    for (const Phone_Case& c : cases) {
        SCOPED_TRACE(command + ", " + describe(c));
        Phone_Options options;
        options.echo = c.echo;
        options.answer_delay = c.latency;
        options.late_once_location = 85;
        options.late_delay =
            std::chrono::milliseconds(static_cast<int>(c.late_by_limits * limit_ms));
        options.fault_location = 96;
        options.fault = Location_Fault::error;
        Pty_Phone phone(options, phonebook_of(std::vector<std::string>(16, "1")));
        const std::vector<std::string> port = {"--port", phone.path(), "--timeout",
                                               std::to_string(limit_ms)};

        std::vector<std::string> first = {"read", (dir / "first.sim").string()};
        first.insert(first.end(), port.begin(), port.end());
        const Result gave_up = run_corvane(first);
        ASSERT_EQ(gave_up.code, 4) << gave_up.err;

        std::vector<std::string> second = {command};
        if (command != "erase")
            second.push_back((dir / (command == "read" ? "second.sim" : "unit.sim")).string());
        second.insert(second.end(), port.begin(), port.end());
        const Result next = run_corvane(second);
        EXPECT_EQ(next.code, 3) << next.out << next.err;
        EXPECT_EQ(next.last_line(), "Phone error");
        EXPECT_NE(next.err.find("(entry 96): ERROR."), std::string::npos) << next.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, Runs_After_A_Late_Answer,
                         ::testing::Values("read", "write", "erase", "verify"));

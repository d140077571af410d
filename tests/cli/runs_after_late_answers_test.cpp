// SPDX-License-Identifier: GPL-3.0-or-later
// Runs of corvane one after the other while an answer comes later than every limit, the
// alignment's included: the first run gives up on it, the next may give up too, and whichever run
// is the first to hear the phone again must not take what was owed to the runs before for its own.
// The phone refuses entry 96, so every run must fail: a success, a saved file or a comparison's
// verdict could only come from answers that were not its own.
#include "tests/cli/run_corvane.h"
#include "tests/link/pty_phone.h"
#include "tests/support/phonebooks.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;
using namespace std::chrono_literals;

namespace {

constexpr int late_runs_limit_ms = 300;

struct Sequence {
    int runs;
    bool echo;
    std::chrono::milliseconds latency;
};

} // namespace

class Runs_After_Late_Answers : public ::testing::TestWithParam<std::string> {};

TEST_P(Runs_After_Late_Answers, never_give_a_verdict_that_is_not_their_own) {
    const std::string last_command = GetParam();
    Temp_Folder dir;
    const Scoped_Variable state_home("XDG_STATE_HOME", (dir / "state").string());
    {
        std::ofstream unit(dir / "unit.sim", std::ios::binary);
        for (int entry = 81; entry <= 96; ++entry)
            unit << (entry <= 82 ? "612345678" : "1") << "\r\n";
    }
    const Sequence sequences[] = {{2, true, 0ms}, {3, false, 50ms}, {3, true, 50ms}};
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(std::to_string(s.runs) + " runs, " + (s.echo ? "echo" : "no echo") + ", " +
                     std::to_string(s.latency.count()) + " ms latency, then " + last_command);
        Phone_Options options;
        options.echo = s.echo;
        options.answer_delay = s.latency;
        // Later than the alignment's own limit: the run after the first may hear nothing at all.
        options.late_once_location = 85;
        options.late_delay = 6s;
        options.fault_location = 96;
        options.fault = Location_Fault::error;
        const Phonebook book = phonebook_of(std::vector<std::string>(16, "7"));
        Pty_Phone phone(options, book);
        const std::vector<std::string> port = {"--port", phone.path(), "--timeout",
                                               std::to_string(late_runs_limit_ms)};
        auto run_command = [&](const std::string& command) {
            std::vector<std::string> args = {command};
            if (command == "read")
                args.push_back((dir / "read.sim").string());
            if (command == "write" || command == "verify")
                args.push_back((dir / "unit.sim").string());
            args.insert(args.end(), port.begin(), port.end());
            return run_corvane(args);
        };

        const Result first = run_command("read");
        EXPECT_EQ(first.code, 4) << first.err;
        if (s.runs == 3) {
            const Result second = run_command("write");
            EXPECT_NE(second.code, 0) << second.err;
        }
        const Result last = run_command(last_command);
        // Either the run heard the phone again and got as far as the refusal, or it heard
        // nothing of its own and says so.
        EXPECT_TRUE(last.code == 3 || last.code == 4) << last.code << last.out << last.err;
        if (last.code == 3) {
            EXPECT_NE(last.err.find("(entry 96): ERROR."), std::string::npos) << last.err;
        }
        EXPECT_EQ(last.out.find("SIM matches"), std::string::npos) << last.out;
        EXPECT_EQ(last.out.find("differ"), std::string::npos) << last.out;
        EXPECT_FALSE(std::filesystem::exists(dir / "read.sim"));
        const Phonebook held = phone.phonebook();
        ASSERT_NE(held.find(96), nullptr);
        EXPECT_EQ(held.find(96)->number, "7");
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, Runs_After_Late_Answers,
                         ::testing::Values("read", "write", "erase", "verify"));

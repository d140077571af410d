// SPDX-License-Identifier: GPL-3.0-or-later
// A run of corvane stopped at some point of its conversation, by a signal, and the run started
// right after it, while the stopped run's answers are still on their way. The phone refuses entry
// 96: a verdict shifted by one command would take an OK for that refusal and say the run
// succeeded. The next run's verdict must be its own, the SIM must hold what it says, and the
// phone's echo must be left as the next run found it.
#include "tests/cli/run_corvane.h"
#include "tests/link/pty_phone.h"
#include "tests/support/phonebooks.h"
#include "tests/support/running_program.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;
using namespace std::chrono_literals;

namespace {

// Both runs wait long enough for any answer on a busy machine; the late answer comes later than
// the stopped run's limit all the same, and before the next run's alignment gives up.
constexpr int stopped_run_limit_ms = 2000;
constexpr int next_run_limit_ms = 60000;
// An erase sends ATE1, the alignment line, the select command, then one command per entry.
constexpr int select_line = 3;
constexpr int late_entry = 84;
constexpr int late_entry_line = select_line + late_entry - 80;

// Where in the stopped run's conversation the signal comes.
enum class Moment { before_first_answer, inside_an_answer, after_select, during_late_answer };

struct Dialect {
    const char* name;
    bool echo;
    Echo_Command echo_command;
};

const Dialect dialects[] = {
    {"echo", true, Echo_Command::honoured},
    {"no echo", false, Echo_Command::honoured},
    {"ATE1 taken late", false, Echo_Command::late},
    {"never echoes", false, Echo_Command::ignored},
};

const char* moment_name(Moment moment) {
    switch (moment) {
    case Moment::before_first_answer:
        return "before the first answer";
    case Moment::inside_an_answer:
        return "inside an answer";
    case Moment::after_select:
        return "after the select";
    case Moment::during_late_answer:
        return "during a late answer";
    }
    return "";
}

Phone_Options phone_for(const Dialect& dialect, Moment moment) {
    Phone_Options options;
    options.echo = dialect.echo;
    options.echo_command = dialect.echo_command;
    options.answer_delay = 60ms;
    options.fault_location = 96;
    options.fault = Location_Fault::error;
    // Late beyond the stopped run's limit, within the next run's alignment; only the stopped
    // run's command is answered late.
    if (moment == Moment::during_late_answer) {
        options.late_once_location = late_entry;
        options.late_delay = 3000ms;
    }
    if (moment == Moment::inside_an_answer) {
        options.piece_size = 4;
        options.piece_pause = 15ms;
    }
    return options;
}

struct Counts {
    std::uint64_t lines, sent;
};

Counts counts(Pty_Phone& phone) {
    return phone.with_phone([](Simulated_Phone& p) {
        return Counts{p.lines_received(), p.bytes_sent()};
    });
}

// Waits until the phone's conversation has reached `moment`; false when it never did (the run
// ended first, or a hang).
bool wait_for(Pty_Phone& phone, Moment moment) {
    const auto give_up = std::chrono::steady_clock::now() + 30s;
    auto reached = [&](std::uint64_t lines) {
        while (counts(phone).lines < lines)
            if (std::chrono::steady_clock::now() > give_up)
                return false;
            else
                std::this_thread::sleep_for(1ms);
        return true;
    };
    switch (moment) {
    case Moment::before_first_answer:
        return reached(1);
    case Moment::after_select:
        return reached(select_line);
    case Moment::during_late_answer:
        return reached(late_entry_line);
    case Moment::inside_an_answer: {
        if (!reached(select_line + 2))
            return false;
        // The answer's first piece is out and the rest is still to come: its pieces are paced
        // (phone_for). A busy machine may see the next command first; that moment serves too.
        const Counts at = counts(phone);
        while (counts(phone).sent <= at.sent && counts(phone).lines == at.lines)
            if (std::chrono::steady_clock::now() > give_up)
                return false;
            else
                std::this_thread::sleep_for(1ms);
        return true;
    }
    }
    return false;
}

struct Stop_Case {
    Moment moment;
    const char* next; // the next run's command
    const Dialect& dialect;
};

std::vector<Stop_Case> cases() {
    std::vector<Stop_Case> all;
    std::size_t index = 0;
    for (Moment moment : {Moment::before_first_answer, Moment::inside_an_answer,
                          Moment::after_select, Moment::during_late_answer})
        for (const char* next : {"erase", "write", "read"})
            all.push_back({moment, next, dialects[index++ % std::size(dialects)]});
    return all;
}

const std::vector<std::string> eleven_entries = {
    "611111111", "622222222", "",         "",         "1",        "0",        "5",       "3",
    "00000000",  "00000001",  "00000000", "00000000", "00001111", "00000001", "00000001"};

} // namespace

class Runs_After_A_Stop : public ::testing::TestWithParam<int> {};

TEST_P(Runs_After_A_Stop, give_their_own_verdict_and_leave_the_echo_as_found) {
    const int signal = GetParam();
    Temp_Folder dir;
    const Scoped_Variable state_home("XDG_STATE_HOME", (dir / "state").string());
    {
        std::ofstream unit(dir / "unit.sim", std::ios::binary);
        for (const std::string& entry : eleven_entries)
            unit << entry << "\r\n";
        unit << "00000001\r\n";
    }
    const std::vector<std::string> before(16, "7");
    for (const Stop_Case& c : cases()) {
        SCOPED_TRACE(std::string(strsignal(signal)) + ", " + moment_name(c.moment) + ", then " +
                     c.next + ", " + c.dialect.name);
        Pty_Phone phone(phone_for(c.dialect, c.moment), phonebook_of(before));
        const std::vector<std::string> first = {"erase", "--port", phone.path(), "--timeout",
                                                std::to_string(stopped_run_limit_ms)};
        {
            Running_Program stopped(CORVANE_PATH, first);
            ASSERT_TRUE(wait_for(phone, c.moment));
            stopped.send_signal(signal);
            const Result ended = stopped.wait();
            EXPECT_NE(ended.code, 0) << ended.out << ended.err;
        }
        const bool echo_found =
            phone.with_phone([](Simulated_Phone& p) { return p.echo_setting(); });
        const Phonebook held_before = phone.phonebook();

        const std::string next_command = c.next;
        std::vector<std::string> next = {next_command};
        if (next_command == "write")
            next.push_back((dir / "unit.sim").string());
        if (next_command == "read")
            next.push_back((dir / "read.sim").string());
        next.insert(next.end(),
                    {"--port", phone.path(), "--timeout", std::to_string(next_run_limit_ms)});
        const Result result = run_corvane(next);
        EXPECT_EQ(result.code, 3) << result.out << result.err;
        EXPECT_EQ(result.last_line(), "Phone error");
        EXPECT_NE(result.err.find("(entry 96): ERROR."), std::string::npos) << result.err;

        // The SIM holds what the run did up to the refusal: every entry before 96 done, 96 as
        // it was.
        const Phonebook held = phone.phonebook();
        for (int entry = 81; entry <= 95; ++entry) {
            const Phonebook_Entry* now = held.find(entry);
            const std::string number = now ? now->number : "";
            if (next_command == "erase")
                EXPECT_EQ(number, "") << entry;
            else if (next_command == "write")
                EXPECT_EQ(number, eleven_entries[static_cast<std::size_t>(entry - 81)]) << entry;
            else
                EXPECT_EQ(held.find(entry) == nullptr, held_before.find(entry) == nullptr) << entry;
        }
        EXPECT_EQ(held.find(96) == nullptr, held_before.find(96) == nullptr);
        EXPECT_FALSE(std::filesystem::exists(dir / "read.sim"));
        // A phone that takes ATE0 and ATE1 late cannot show how it was found until they take
        // effect.
        if (c.dialect.echo_command != Echo_Command::late) {
            EXPECT_EQ(phone.with_phone([](Simulated_Phone& p) { return p.echo_setting(); }),
                      echo_found);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, Runs_After_A_Stop, ::testing::Values(SIGINT, SIGTERM, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT    ? "interrupt"
                                                : info.param == SIGTERM ? "terminate"
                                                                        : "kill");
                         });

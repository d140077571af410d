// SPDX-License-Identifier: GPL-3.0-or-later
// The trace of a device that goes away and is opened again.
#include "link/comm_functions.h"
#include "link/tracing_line.h"
#include "tests/link/pty_phone.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>

using namespace corvane;

// Drives a traced serial line whose pseudo-terminal phone hangs up, and checks what the line and
// its trace say afterwards. One test opens the phone through a symbolic link, so a second phone
// can take over the same name and reconnect() can succeed; the other opens the terminal by its own
// path, where the loss is final. Both poll gone() before they call reconnect(), so neither depends
// on how quickly the hang-up is noticed.
TEST(Tracing_Line, each_reopen_is_in_the_trace) {
    const auto link = std::filesystem::path(testing::TempDir()) /
                      ("corvane_traced_modem." + std::to_string(::getpid()));
    std::filesystem::remove(link);
    auto phone = std::make_unique<Pty_Phone>();
    std::filesystem::create_symlink(phone->path(), link);
    std::ostringstream log;
    Exchange_Trace trace(log);
    Port_Handle port = traced_port(Open_Port(link.string(), "9600", "None"), trace);
    ASSERT_TRUE(port.is_open()) << port.failure();
    Serial_Line& traced = *port.line();

    phone->hang_up();
    ASSERT_TRUE(test_support::wait_until([&] { return traced.gone(); }));
    EXPECT_FALSE(traced.reconnect());
    phone = std::make_unique<Pty_Phone>();
    // The link still names the first terminal, and create_symlink fails on a name that exists, so
    // the old link has to go first.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(phone->path(), link);
    EXPECT_TRUE(traced.reconnect());
    EXPECT_TRUE(traced.reconnect()) << "a line that is there needs no reopen";

    const std::string gone = link.string() + ": the device was disconnected";
    std::istringstream lines(log.str());
    std::string failed, reopened, extra;
    std::getline(lines, failed);
    std::getline(lines, reopened);
    // The first nine characters of a line are skipped, so the comparison does not depend on them.
    EXPECT_EQ(failed.substr(9), " * reopen failed, " + gone) << log.str();
    EXPECT_EQ(reopened.substr(9), " * reopened after " + gone) << log.str();
    // Three calls to reconnect() leave two lines: the last call finds the line open and logs
    // nothing.
    EXPECT_FALSE(std::getline(lines, extra)) << log.str();
    Close_Port(port);
    std::filesystem::remove(link);
}

TEST(Tracing_Line, passes_on_that_a_pseudo_terminal_opened_by_its_number_is_gone_for_good) {
    Pty_Phone phone;
    std::ostringstream log;
    Exchange_Trace trace(log);
    Port_Handle port = traced_port(Open_Port(phone.path(), "9600", "None"), trace);
    ASSERT_TRUE(port.is_open()) << port.failure();
    Serial_Line& traced = *port.line();
    EXPECT_FALSE(traced.gone_for_good());

    phone.hang_up();
    ASSERT_TRUE(test_support::wait_until([&] { return traced.gone(); }));
    EXPECT_TRUE(traced.gone_for_good());
    EXPECT_FALSE(traced.reconnect());
    Close_Port(port);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The trace of one exchange: what was sent and received, the bytes set aside unread, time-outs.
#include "link/tracing_line.h"
#include "tests/support/scripted_exchange.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace corvane;
using namespace corvane::test_support;

namespace {

// An exchange on a scripted line whose every byte and decision goes to `log`.
struct Traced_Exchange {
    Traced_Exchange() {
        s.pump.exchange = &exchange;
        exchange.now = [this] { return s.pump.clock; };
        exchange.set_log(&trace);
    }
    std::ostringstream log;
    Scripted_Exchange s{"", 300};
    Exchange_Trace trace{log};
    Scripted_Line& line = s.line();
    Port_Handle traced = traced_port(std::move(s.handle), trace);
    At_Exchange exchange{traced, s.settings, s.pump, s.pump};
};

} // namespace

TEST(Tracing_Line, records_time_outs_and_the_bytes_discarded_unread) {
    Traced_Exchange t;
    Scripted_Line& line = t.line;
    At_Exchange& exchange = t.exchange;
    std::ostringstream& log = t.log;

    exchange.Command_Text = "AT+CPBW=85,\"1\"\r\n";
    EXPECT_EQ(exchange.Send_Command().kind, Verdict::Kind::timed_out);
    line.incoming = "\r\nOK\r\n"; // the late answer, waiting when the next command goes out
    line.answer = "\r\nERROR\r\n";
    exchange.Command_Text = "AT+CPBW=86,\"2\"\r\n";
    EXPECT_EQ(exchange.Send_Command().final_line, "ERROR");

    std::istringstream lines(log.str());
    std::vector<std::string> marks;
    for (std::string line; std::getline(lines, line);)
        marks.push_back(line.substr(10));
    EXPECT_EQ(marks, (std::vector<std::string>{
                         "> AT+CPBW=85,\"1\"\\r\\n",
                         "! time-out: no answer to AT+CPBW=85,\"1\" within 0.3 s",
                         "x \\r\\nOK\\r\\n   (discarded unread)",
                         "! late answer to AT+CPBW=85,\"1\": OK",
                         "> AT+CPBW=86,\"2\"\\r\\n",
                         "< \\r\\n",
                         "< ERROR\\r\\n",
                     }));
}

// What carries a PIN (the command, its echo, a note that quotes either) is traced with the PIN
// as "****"; everything else of the line stays.
TEST(Tracing_Line, never_shows_a_pin) {
    Traced_Exchange t;
    Scripted_Line& line = t.line;
    At_Exchange& exchange = t.exchange;
    std::ostringstream& log = t.log;

    line.answer = "AT+CPIN=\"97531\"\r\r\n+CME ERROR: 16\r\n";
    EXPECT_EQ(exchange.send("AT+CPIN=\"97531\"\r\n").final_line, "+CME ERROR: 16");
    line.answer = "";
    EXPECT_EQ(exchange.send("AT+CLCK=\"SC\",0,\"97531\"\r\n").kind, Verdict::Kind::timed_out);
    line.answer = "AT+CPIN=\"97531\",\"24680\"\r\r\nOK\r\n";
    exchange.send("AT+CPIN=\"97531\",\"24680\"\r\n"); // its answer may pass for the late one

    const std::string text = log.str();
    EXPECT_EQ(text.find("97531"), std::string::npos) << text;
    EXPECT_EQ(text.find("24680"), std::string::npos) << text;
    for (const char* shown : {"> AT+CPIN=\"****\"\\r\\n", "< AT+CPIN=\"****\"\\r\\r\\n",
                              "> AT+CLCK=\"SC\",0,\"****\"\\r\\n",
                              "no answer to AT+CLCK=\"SC\",0,\"****\" within 0.3 s",
                              "> AT+CPIN=\"****\",\"****\"\\r\\n"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

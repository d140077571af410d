// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/scripted_exchange.h"

#include "link/comm_functions.h"

#include <gtest/gtest.h>

#include <climits>

using namespace corvane;
using namespace corvane::test_support;

namespace {

// Runs At_Exchange against a scripted line and a pump that counts the waits, so that answers,
// timeouts and changes in the middle of a wait can be played without a phone. A test sets the
// answer, sends a command and then looks at the verdict, the public fields of the exchange and the
// number of ticks. The first tests cover cutting lines and timing, the next ones what happens to
// the port or the settings during a wait, and the last ones which command a late answer belongs
// to. Flags gathers the three outcome fields into one value that can be compared and printed.
struct Flags {
    bool ok = false;
    bool error = false;
    bool timed_out = false;
    friend bool operator==(const Flags&, const Flags&) = default;
};

// GoogleTest finds this operator through the namespace of Flags and uses it to print both sides of
// a failed comparison.
std::ostream& operator<<(std::ostream& out, const Flags& v) {
    return out << "{ok " << v.ok << ", error " << v.error << ", timed out " << v.timed_out << "}";
}

// Comparing the three fields together also catches a verdict that sets two of them at once, which
// a check of Got_OK alone would miss.
Flags verdict_of(const At_Exchange& e) {
    return {e.Got_OK, e.Got_ERROR, e.Timed_Out};
}

constexpr Flags OK{true, false, false};
constexpr Flags ERROR{false, true, false};
constexpr Flags TIMED_OUT{false, false, true};

} // namespace

TEST(At_Exchange, cuts_the_answer_into_lines_at_cr_lf_and_finds_the_verdict) {
    using namespace std::string_literals;
    struct Case {
        std::string answer;
        Flags verdict;
        std::string last_line;
        std::string cpbr_line;
    };
    const std::string entry = "+CPBR: 81,\"112\",129,\"\"";
    // Only a complete line ended by CR LF can be a verdict, and it must match exactly: case and
    // spaces count, while for +CME ERROR: and +CMS ERROR: the beginning is enough. Of several
    // phonebook lines the last one stays. The answer with a zero byte needs the s suffix, as a
    // plain literal would end at that byte.
    const Case cases[] = {
        {"\r\nOK\r\n", OK, "OK", ""},
        {"OK\r\n", OK, "OK", ""},
        {"\r\nERROR\r\n", ERROR, "ERROR", ""},
        {"\r\n+CME ERROR: 22\r\n", ERROR, "+CME ERROR: 22", ""},
        {"\r\n+CMS ERROR: 321\r\n", ERROR, "+CMS ERROR: 321", ""},
        {"\r\n+CME ERROR:\r\n", ERROR, "+CME ERROR:", ""},
        {"\r\n+cme error: 22\r\n", TIMED_OUT, "+cme error: 22", ""},
        {"\r\nNO CARRIER\r\n", TIMED_OUT, "NO CARRIER", ""},
        {"\r\nok\r\n", TIMED_OUT, "ok", ""},
        {"\r\n OK\r\n", TIMED_OUT, " OK", ""},
        {"\r\nOK \r\n", TIMED_OUT, "OK ", ""},
        {"\r\nOK\n", TIMED_OUT, "", ""},
        {"\r\nOK\r", TIMED_OUT, "", ""},
        {"\r\nOK\n\r", TIMED_OUT, "", ""},
        {"\r\nOK\n\r\n", OK, "OK", ""}, // a lone LF is not stored, the CR LF ends the line
        {"\r\nO\rK\r\n", OK, "OK", ""}, // nor is a lone CR
        {"\r\n\r\n\r\nOK\r\n", OK, "OK", ""},
        {"O\0K\r\n"s, TIMED_OUT, "O\0K"s, ""},
        {"", TIMED_OUT, "", ""},
        {"\r\n" + entry + "\r\n\r\nOK\r\n", OK, "OK", entry},
        {"AT+CPBR=81\r\r\n" + entry + "\r\n\r\nOK\r\n", OK, "OK", entry}, // echoed command
        {"\r\n+CPBR: 81,\"1\",129,\"\"\r\n\r\n" + entry + "\r\n\r\nOK\r\n", OK, "OK", entry},
        {"\r\nxCPBR\r\n\r\nOK\r\n", OK, "OK", "xCPBR"}, // the first character is not looked at
        {"\r\nCPBR\r\n\r\nOK\r\n", OK, "OK", ""},
        {"\r\n+cpbr: 1\r\n\r\nOK\r\n", OK, "OK", ""},
        {"\r\nOK\r\nERROR\r\n", OK, "OK", ""}, // the first verdict ends the wait
    };
    for (const Case& c : cases) {
        // A new exchange for each case, because the phonebook line and owed answers outlive a
        // command. The limit of 300 ends a silent case after four ticks.
        Scripted_Exchange s(c.answer, 300);
        s.send("AT+CPBR=81\r\n");
        const std::string shown = "answer \"" + c.answer + "\"";
        EXPECT_EQ(verdict_of(s.exchange), c.verdict) << shown;
        EXPECT_EQ(s.exchange.last_line(), c.last_line) << shown;
        EXPECT_EQ(s.exchange.CPBR_Line, c.cpbr_line) << shown;
        EXPECT_FALSE(s.pump.enabled()) << shown << ": Timer1 left running";
    }
}

TEST(At_Exchange, times_out_on_tick_limit_div_100_plus_1) {
    struct Case {
        std::int32_t limit;
        int ticks;
    };
    // A tick adds 100, and the wait ends once the elapsed time is greater than the limit, not
    // equal to it. A limit of 1000 is reached at tick 10 and passed at tick 11, while 999 is
    // passed at tick 10. Zero and negative limits still wait for one tick.
    const Case cases[] = {{1000, 11}, {999, 10}, {1050, 11}, {100, 2},
                          {99, 1},    {0, 1},    {-5, 1},    {INT_MIN, 1}};
    for (const Case& c : cases) {
        Scripted_Exchange s("", c.limit);
        s.send("AT\r\n");
        EXPECT_TRUE(s.exchange.Timed_Out) << c.limit;
        EXPECT_EQ(s.pump.ticks, c.ticks) << c.limit;
        EXPECT_EQ(s.exchange.Elapsed_Time, 100 * c.ticks) << c.limit;
        EXPECT_EQ(s.exchange.Answer_Limit, c.limit);
        EXPECT_FALSE(s.pump.enabled());
    }
}

TEST(At_Exchange, a_limit_near_the_top_of_the_range_does_not_overflow) {
    Scripted_Exchange s;
    s.exchange.Answer_Limit = INT_MAX;
    // One more tick of 100 would go beyond the int range, so the sum has to stop at INT_MAX. That
    // equals the limit without passing it, so the command has not timed out yet.
    s.exchange.Elapsed_Time = INT_MAX - 50;
    s.exchange.Timeout_Tick();
    EXPECT_EQ(s.exchange.Elapsed_Time, INT_MAX);
    EXPECT_FALSE(s.exchange.Timed_Out);
}

TEST(At_Exchange, purges_then_sends_the_whole_command_and_clears_the_old_verdict) {
    Scripted_Exchange s("\r\nERROR\r\n");
    s.send("AT+CPBS=\"SM\"\r\n");
    EXPECT_TRUE(s.exchange.Got_ERROR);
    s.line().answer = "\r\nOK\r\n";
    // If this line were read as the answer to the next command, the verdict would be ERROR instead
    // of OK.
    s.line().incoming = "stale\r\nERROR\r\n"; // left over from the last answer
    s.send("AT\r\n");
    EXPECT_EQ(verdict_of(s.exchange), OK);
    EXPECT_EQ(s.line().written, "AT+CPBS=\"SM\"\r\nAT\r\n");
    // The record covers both commands: each one purges the two directions once, transmit first.
    EXPECT_EQ(s.line().record, (std::vector<std::string>{"purge transmit", "purge receive",
                                                         "purge transmit", "purge receive"}));
}

// Starting a command does not clear CPBR_Line. Location 82 is answered with a bare OK and the
// entry of 81 is still there, so a line found in it need not come from the last command.
TEST(At_Exchange, keeps_a_phonebook_line_from_an_earlier_command) {
    Scripted_Exchange s("\r\n+CPBR: 81,\"112\",129,\"\"\r\n\r\nOK\r\n");
    s.send("AT+CPBR=81\r\n");
    s.line().answer = "\r\nOK\r\n";
    s.send("AT+CPBR=82\r\n");
    EXPECT_TRUE(s.exchange.Got_OK);
    EXPECT_EQ(s.exchange.CPBR_Line, "+CPBR: 81,\"112\",129,\"\"");
}

TEST(At_Exchange, the_limit_is_taken_when_the_command_starts) {
    Scripted_Exchange s("", 300);
    // The setting is changed while the command is already waiting. Had the wait looked at it
    // again, it would have gone on for 51 ticks instead of 4.
    s.pump.on_wait = [&](int) { s.settings.Timeout_for_command = 5000; };
    s.send("AT\r\n");
    EXPECT_EQ(s.pump.ticks, 4);
    EXPECT_EQ(s.exchange.Answer_Limit, 300);
}

TEST(At_Exchange, a_port_replaced_during_the_wait_is_used_from_the_next_byte) {
    Scripted_Exchange s("", 1000);
    s.pump.on_wait = [&](int wait) {
        // The old port is closed and another put into the same handle during the third wait, with
        // its answer already received. The exchange has to go through the handle for each read: if
        // it held on to the old line, it would miss the OK and run into the limit.
        if (wait == 3) {
            Close_Port(s.handle);
            auto replacement = std::make_unique<Scripted_Line>();
            replacement->incoming = "\r\nOK\r\n";
            s.handle = Port_Handle(std::move(replacement));
        }
    };
    s.send("AT\r\n");
    EXPECT_TRUE(s.exchange.Got_OK);
    EXPECT_EQ(s.pump.ticks, 3);
}

TEST(At_Exchange, without_a_port_every_command_times_out) {
    // An empty handle and one that carries the reason of a failed opening behave alike: the
    // command does not return early but waits out the full limit, and the caller sees an ordinary
    // timeout.
    for (bool failed_open : {false, true}) {
        Scripted_Exchange s;
        s.handle = failed_open ? Port_Handle::failed("/dev/ttyS9: No such file or directory")
                               : Port_Handle();
        s.send("AT\r\n");
        EXPECT_EQ(verdict_of(s.exchange), TIMED_OUT);
        EXPECT_EQ(s.pump.ticks, 11);
    }
}

TEST(At_Exchange, a_second_command_cannot_start_inside_a_wait) {
    Scripted_Exchange s("", 200);
    bool refused = false;
    s.pump.on_wait = [&](int) {
        // The hook runs inside the wait of the outer command. The exception is caught here so that
        // it does not unwind that wait, which must go on to its own timeout.
        try {
            s.send("AT\r\n");
        } catch (const std::logic_error&) {
            refused = true;
        }
    };
    s.send("AT\r\n");
    EXPECT_TRUE(refused);
    EXPECT_TRUE(s.exchange.Timed_Out);
    s.pump.on_wait = nullptr;
    s.send("AT\r\n"); // and the next one after the wait runs normally
    EXPECT_TRUE(s.exchange.Timed_Out);
}

TEST(At_Exchange, a_line_that_never_ends_is_kept_only_up_to_the_capacity) {
    // What exceeds the capacity is dropped, but the CR LF is still noticed, so the OK after it is
    // read as a line of its own.
    Scripted_Exchange s(std::string(At_Exchange::line_capacity + 100, 'x') + "\r\n\r\nOK\r\n");
    s.send("AT\r\n");
    EXPECT_TRUE(s.exchange.Got_OK);
    // With its five leading characters this line is five longer than the capacity. It is cut at
    // the end, so it is still recognised as a phonebook line.
    s.line().answer = "\r\n+CPBR" + std::string(At_Exchange::line_capacity, 'y') + "\r\nOK\r\n";
    s.send("AT\r\n");
    EXPECT_TRUE(s.exchange.Got_OK);
    EXPECT_EQ(s.exchange.CPBR_Line.size(), At_Exchange::line_capacity);
}

TEST(At_Exchange, a_verdict_belongs_to_the_command_that_was_sent) {
    const std::string first = "AT+CPBW=85,\"1\"\r\n", second = "AT+CPBW=86,\"2\"\r\n";
    // The phone echoes the command's CR and then ends the line with CR LF. The first CR is not
    // stored, so the echo equals the command's text.
    const std::string echo_1 = "AT+CPBW=85,\"1\"\r\r\n", echo_2 = "AT+CPBW=86,\"2\"\r\r\n";
    using Kind = Verdict::Kind;
    struct Case {
        const char* what;
        std::string first_answer;
        std::string waiting; // already received when the second command goes out
        std::string second_answer;
        Kind first_kind, second_kind;
        std::string second_final;
    };
    // In the first case the first command gets no answer and leaves one debt. The OK that is
    // waiting pays it, and ERROR is the verdict on the second command. In the cases with echo_1
    // the echo is already known, so a final line before echo_2 cannot be the second command's,
    // whether it is owed or not.
    const Case cases[] = {
        {"late OK waiting when the next command goes out", "", "\r\nOK\r\n", "\r\nERROR\r\n",
         Kind::timed_out, Kind::error, "ERROR"},
        {"late OK during the next wait, no echo", "", "", "\r\nOK\r\n\r\nERROR\r\n",
         Kind::timed_out, Kind::error, "ERROR"},
        {"late OK before the next echo", echo_1, "",
         "\r\nOK\r\n" + echo_2 + "\r\n+CME ERROR: 20\r\n", Kind::timed_out, Kind::error,
         "+CME ERROR: 20"},
        {"late OK after the next echo", echo_1, "", echo_2 + "\r\nOK\r\n\r\nERROR\r\n",
         Kind::timed_out, Kind::error, "ERROR"},
        {"a second OK before the echo, owed to nobody", echo_1 + "\r\nOK\r\n", "",
         "\r\nOK\r\n" + echo_2 + "\r\nERROR\r\n", Kind::ok, Kind::error, "ERROR"},
        {"a stale OK before the first echo the exchange sees",
         "\r\nOK\r\n" + echo_1 + "\r\nERROR\r\n", "", echo_2 + "\r\nOK\r\n", Kind::error, Kind::ok,
         "OK"},
        {"a late ERROR does not refuse the next command", "", "", "\r\nERROR\r\n\r\nOK\r\n",
         Kind::timed_out, Kind::ok, "OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scripted_Exchange s(c.first_answer, 300);
        EXPECT_EQ(s.send(first).kind, c.first_kind);
        // Added before the second command goes out, so the exchange has to count these lines
        // before its purge drops them. Otherwise the debt would stay and take the ERROR meant for
        // the second command.
        s.line().incoming += c.waiting;
        s.line().answer = c.second_answer;
        const Verdict verdict = s.send(second);
        EXPECT_EQ(verdict.kind, c.second_kind);
        EXPECT_EQ(verdict.final_line, c.second_final);
        EXPECT_EQ(verdict.command, "AT+CPBW=86,\"2\"");
        // The late answer has been credited, so nothing is left that could take the answer to a
        // third command.
        EXPECT_EQ(s.exchange.owed_answers(), 0u);
    }
}

TEST(At_Exchange, the_phonebook_line_of_an_owed_answer_is_not_the_next_commands) {
    Scripted_Exchange s("", 300);
    s.send("AT+CPBR=85\r\n");
    // The entry and the first OK pay the debt of location 85; the second OK answers 86. Keeping
    // the entry would show the contents of 85 as those of 86.
    s.line().answer = "\r\n+CPBR: 85,\"5\",129,\"\"\r\n\r\nOK\r\n\r\nOK\r\n";
    EXPECT_TRUE(s.send("AT+CPBR=86\r\n").ok());
    EXPECT_EQ(s.exchange.CPBR_Line, "");
    EXPECT_TRUE(s.exchange.answer_lines.empty());
}

TEST(At_Exchange, an_answer_that_never_comes_is_owed_only_for_a_while) {
    Scripted_Exchange s("", 300);
    s.send("AT+CPBW=85,\"1\"\r\n");
    // The next OK may be the owed one: the command that gets it cannot count on it.
    s.line().answer = "\r\nOK\r\n";
    EXPECT_EQ(s.send("AT+CPBW=86,\"2\"\r\n").kind, Verdict::Kind::timed_out);
    // Still one, but another one: the OK paid for the first command, and the second, left without
    // an answer, now owes its own.
    EXPECT_EQ(s.exchange.owed_answers(), 1u);
    // The lifetime of a debt is counted in command limits, here of 300 ms. Once it has passed, the
    // same single OK is accepted as the answer to the command just sent.
    s.pump.clock += At_Exchange::debt_lifetime_in_limits * std::chrono::milliseconds(300);
    EXPECT_TRUE(s.send("AT+CPBW=86,\"2\"\r\n").ok());
    EXPECT_EQ(s.exchange.owed_answers(), 0u);
}

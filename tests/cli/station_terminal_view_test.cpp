// SPDX-License-Identifier: GPL-3.0-or-later
// The station's progress on the command line: the whole batch's line with the time left, told
// by a clock the test holds, and the status block as a terminal shows it.
#include "cli/station_terminal_view.h"
#include "station/batch_progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace corvane;
using namespace std::chrono_literals;

namespace {

// The lines a terminal shows for `bytes`, with the cursor movements the view writes: a carriage
// return, a line feed, "\033[nA" (n lines up), "\033[J" (clear to the screen's end); wrapping
// switched off and on again, and the bell, show nothing.
std::vector<std::string> block_screen_of(const std::string& bytes) {
    std::vector<std::string> lines{""};
    std::size_t row = 0, column = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\033') {
            const std::size_t end = bytes.find_first_of("AJhl", i);
            const std::string sequence = bytes.substr(i, end - i + 1);
            if (sequence.back() == 'A')
                row -= std::stoul(sequence.substr(2));
            else if (sequence == "\033[J") {
                lines.resize(row + 1);
                lines[row].resize(column);
            }
            i = end;
        } else if (bytes[i] == '\r') {
            column = 0;
        } else if (bytes[i] == '\n') {
            if (++row == lines.size())
                lines.emplace_back();
            column = 0;
        } else if (bytes[i] != '\a') {
            std::string& line = lines[row];
            line.resize(std::max(line.size(), column + 1));
            line[column++] = bytes[i];
        }
    }
    return lines;
}

Log_Line ok_line(const std::string& unit, const std::string& port) {
    return {{}, unit, "8999000000000000001", "", port, Sim_Result::ok, ""};
}

} // namespace

TEST(Batch_Progress, the_time_left_comes_from_this_run_s_units_shared_among_the_modems) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start{};
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Clock::duration>> units; // (modem, when it was done)
        std::size_t done, total, modems;
        std::string text;
    };
    const Case cases[] = {
        {"before this run's first unit", {}, 6, 200, 1, "6 of 200 done"},
        {"one modem, a minute a unit",
         {{"A", 60s}, {"A", 120s}},
         8,
         20,
         1,
         "8 of 20 done, about 12 min left"},
        {"two modems, two minutes a unit each",
         {{"A", 120s}, {"B", 120s}},
         2,
         14,
         2,
         "2 of 14 done, about 12 min left"},
        {"one of two modems stopped",
         {{"A", 120s}, {"B", 120s}},
         2,
         14,
         1,
         "2 of 14 done, about 24 min left"},
        {"seconds left", {{"A", 20s}}, 19, 20, 1, "19 of 20 done, less than a minute left"},
        {"hours left", {{"A", 60s}}, 1, 101, 1, "1 of 101 done, about 1 h 40 min left"},
        {"all done", {{"A", 60s}}, 20, 20, 1, "20 of 20 done"},
    };
    for (const Case& c : cases) {
        Batch_Clock clock(start);
        for (const auto& [modem, when] : c.units)
            clock.unit_done(modem, start + when);
        const Batch_Count count{c.done, c.total, clock.time_left(c.total - c.done, c.modems)};
        EXPECT_EQ(batch_count_text(count), c.text) << c.name;
    }
}

// Standard output and standard error on one terminal: each modem's line and the batch's stay
// one block below the SIM events, however often they are redrawn; a carried-on batch says first
// what the log held already.
TEST(Station_Terminal_View, on_a_terminal_a_block_of_a_line_per_modem_and_the_batch) {
    std::ostringstream terminal;
    Station_Terminal_View view(terminal, terminal, true, true);
    view.batch_started({6, 20, {}}, "U07");
    view.next_step("/dev/ttyUSB0", "Insert the next SIM (next: unit U07)");
    view.next_step("/dev/ttyUSB1", "Insert the next SIM (next: unit U07)");
    for (int position = 0; position < 16; ++position)
        view.progress("/dev/ttyUSB0", "Writing", position);
    view.sim_logged(ok_line("U07", "/dev/ttyUSB0"));
    view.batch_changed({7, 20, 13min});
    view.next_step("/dev/ttyUSB0", "Remove the SIM: unit U07 done (next: unit U08)");
    view.progress("/dev/ttyUSB1", "Reading", 3);

    EXPECT_EQ(block_screen_of(terminal.str()),
              (std::vector<std::string>{
                  "6 of 20 done before; next: U07",
                  "/dev/ttyUSB0: ok: unit U07 on SIM 8999000000000000001",
                  "/dev/ttyUSB0: Remove the SIM: unit U07 done (next: unit U08)",
                  "/dev/ttyUSB1: Reading  entry 84 of 81..96",
                  "7 of 20 done, about 13 min left",
              }));
    view.clear_status();
    EXPECT_EQ(block_screen_of(terminal.str()).size(), 3u) << "the block is gone, the events stay";
}

// Not a terminal: the events and the start's line as plain lines, nothing redrawn; a new batch
// says nothing of an earlier one.
TEST(Station_Terminal_View, elsewhere_plain_lines_only) {
    for (const std::size_t done_before : {0u, 2u}) {
        std::ostringstream out, err;
        Station_Terminal_View view(out, err, false, false);
        view.batch_started({done_before, 3, {}}, "Charlie");
        view.next_step("/dev/ttyUSB0", "Insert the next SIM (next: unit Charlie)");
        view.progress("/dev/ttyUSB0", "Writing", 5);
        view.sim_logged(ok_line("Charlie", "/dev/ttyUSB0"));
        view.batch_changed({done_before + 1, 3, 1min});
        EXPECT_EQ(out.str(), (done_before > 0 ? "2 of 3 done before; next: Charlie\n" : "") +
                                 std::string("ok: unit Charlie on SIM 8999000000000000001\n"));
        EXPECT_EQ(err.str(), "");
    }
}

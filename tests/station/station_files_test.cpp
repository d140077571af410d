// SPDX-License-Identifier: GPL-3.0-or-later
// What a station reads: the units file as spreadsheets save it, the modem's answers about the
// SIM, and a log it carries on from.
#include "model/error.h"
#include "station/csv_table.h"
#include "station/sim_identity.h"
#include "station/station_log.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;

namespace {

std::vector<std::vector<std::string>> cells_of(const Csv_Table& table) {
    std::vector<std::vector<std::string>> rows;
    for (const Csv_Row& row : table.rows) {
        rows.emplace_back();
        for (const Csv_Cell& cell : row.cells)
            rows.back().push_back(cell.text);
    }
    return rows;
}

} // namespace

TEST(Units_Csv, reads_what_spreadsheets_save) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::string text;
        char separator;
        Rows rows;
    };
    const Case cases[] = {
        {"commas", "unit,81\nAlpha,612\n", ',', {{"unit", "81"}, {"Alpha", "612"}}},
        {"semicolons, with a comma in a cell",
         "unit;81\nAl,pha;612\n",
         ';',
         {{"unit", "81"}, {"Al,pha", "612"}}},
        {"byte-order mark and CR LF",
         "\xEF\xBB\xBFunit,81\r\nAlpha,612\r\n",
         ',',
         {{"unit", "81"}, {"Alpha", "612"}}},
        {"quoted cells: separator, doubled quote, line end",
         "unit,81\n\"A,\"\"b\"\"\nc\",\"612\"\n",
         ',',
         {{"unit", "81"}, {"A,\"b\"\nc", "612"}}},
        {"blank lines left out, empty cells kept",
         "unit,81,82\n\nAlpha,,5\n\n",
         ',',
         {{"unit", "81", "82"}, {"Alpha", "", "5"}}},
        {"no line end at the end", "unit,81\nAlpha,612", ',', {{"unit", "81"}, {"Alpha", "612"}}},
    };
    for (const Case& c : cases) {
        const Csv_Table table = read_csv(c.text);
        EXPECT_EQ(table.separator, c.separator) << c.name;
        EXPECT_EQ(cells_of(table), c.rows) << c.name;
        EXPECT_TRUE(table.problems.empty()) << c.name << ": " << table.problems.front().text;
    }
}

TEST(Units_Csv, a_stray_or_open_quote_is_a_problem_with_its_place) {
    const Csv_Table stray = read_csv("unit,81\nAlpha,6\"12\n\"Bravo\"x,5\n\"Charlie,7\n");
    ASSERT_EQ(stray.problems.size(), 3u);
    EXPECT_EQ(stray.problems[0].line, 2);
    EXPECT_EQ(stray.problems[0].column, 2);
    EXPECT_EQ(stray.problems[1].line, 3);
    EXPECT_EQ(stray.problems[1].column, 1);
    EXPECT_EQ(stray.problems[2].line, 4);
    EXPECT_EQ(stray.problems[2].text, "a double quote that is never closed");
}

TEST(Sim_Identity, the_iccid_in_each_form_modems_give) {
    using Lines = std::vector<std::string>;
    struct Case {
        Lines lines;
        std::optional<std::string> iccid;
    };
    const Case ccid[] = {
        {{"+CCID: 89990000000000000011"}, "89990000000000000011"},
        {{"+ICCID: 8999000000000000027"}, "8999000000000000027"},
        {{"89990000000000000011"}, "89990000000000000011"},
        {{"+CCID: \"8999000000000000027F\""}, "8999000000000000027"},
        {{"+ccid:89990000000000000011"}, "89990000000000000011"},
        {{"+CCID: 1234"}, std::nullopt},
        {{"+CCID: 8999000000000000001X"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : ccid)
        EXPECT_EQ(iccid_of_ccid_answer(c.lines), c.iccid) << (c.lines.empty() ? "" : c.lines[0]);
    const Case ef_iccid[] = {
        {{"+CRSM: 144,0,\"98990000000000000011\""}, "89990000000000000011"},
        {{"+CRSM: 144,0,\"989900000000000000F7\""}, "8999000000000000007"},
        {{"+CRSM: 148,4"}, std::nullopt},
        {{"+CRSM: 106,130,\"\""}, std::nullopt},
        {{"+CRSM: 144,0,\"989\""}, std::nullopt},
    };
    for (const Case& c : ef_iccid)
        EXPECT_EQ(iccid_of_ef_iccid_answer(c.lines), c.iccid) << c.lines[0];
}

TEST(Sim_Identity, the_slot_from_the_pin_question) {
    const auto verdict = [](Verdict::Kind kind, std::string final_line) {
        Verdict v;
        v.kind = kind;
        v.final_line = std::move(final_line);
        return v;
    };
    using K = Verdict::Kind;
    EXPECT_EQ(sim_state_of(verdict(K::ok, "OK"), {"+CPIN: READY"}), Sim_State::ready);
    EXPECT_EQ(sim_state_of(verdict(K::ok, "OK"), {"+CPIN: SIM PIN"}), Sim_State::locked);
    EXPECT_EQ(sim_state_of(verdict(K::ok, "OK"), {"+CPIN: SIM PUK"}), Sim_State::locked);
    EXPECT_EQ(sim_state_of(verdict(K::error, "+CME ERROR: 10"), {}), Sim_State::absent);
    EXPECT_EQ(sim_state_of(verdict(K::error, "+CME ERROR: SIM not inserted"), {}),
              Sim_State::absent);
    EXPECT_EQ(sim_state_of(verdict(K::error, "ERROR"), {}), Sim_State::not_known);
    EXPECT_EQ(sim_state_of(verdict(K::timed_out, ""), {}), Sim_State::not_known);
}

TEST(Station_Log, carries_on_from_an_earlier_log_and_refuses_a_foreign_file) {
    Temp_Folder dir;
    const std::string earlier = "time,unit,iccid,port,result,detail\n"
                                "2026-12-16T18:42:30Z,Alpha,8999,COM1,ok,\n"
                                "2026-12-16T18:43:30Z,Bravo,8998,COM1,failed,\"No answer, late\"\n"
                                "2026-12-16T18:44:30Z,\"Char,lie\",8997,COM1,ok,\n";
    write_bytes(dir / "log.csv", earlier);
    {
        Station_Log log(dir / "log.csv");
        EXPECT_TRUE(log.unit_done("Alpha"));
        EXPECT_FALSE(log.unit_done("Bravo"));
        EXPECT_TRUE(log.unit_done("Char,lie"));
        EXPECT_EQ(log.unit_of_sim("8997"), "Char,lie");
        EXPECT_EQ(log.unit_of_sim("8998"), std::nullopt);
        log.append({{}, "Bravo", "8996", "COM2", Sim_Result::failed, "The phone said \"no\""});
    }
    EXPECT_EQ(read_bytes(dir / "log.csv"),
              earlier +
                  "1970-01-01T00:00:00Z,Bravo,8996,COM2,failed,\"The phone said \"\"no\"\"\"\n");

    write_bytes(dir / "notes.csv", "name,phone\nAlpha,612\n");
    EXPECT_THROW(Station_Log(dir / "notes.csv"), Error);
    write_bytes(dir / "cut.csv", "time,unit,iccid,port,result,detail\n2026-12-16T18:42:30Z,Al");
    EXPECT_THROW(Station_Log(dir / "cut.csv"), Error);
    EXPECT_EQ(read_bytes(dir / "notes.csv"), "name,phone\nAlpha,612\n");
}

// Two stations on one log would both program a unit it does not have yet: the second is refused
// with the first one named, by whatever name it reaches the file and whoever runs it, until the
// first one ends, however it ends.
TEST(Station_Log, one_station_at_a_time_with_the_other_named) {
    Temp_Folder dir;
    const fs::path log = dir / "units-log.csv";
    fs::create_symlink(log, dir / "link.csv");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        ::close(ready[0]);
        try {
            Station_Log held(log);
            fs::permissions(log, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                     ~fs::perms::others_exec);
            [[maybe_unused]] ssize_t written = ::write(ready[1], "r", 1);
            for (;;)
                ::pause();
        } catch (...) {
            ::_exit(1);
        }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the first station could not take its log";
    ::close(ready[0]);
    fs::create_hard_link(log, dir / "hard.csv");

    // "…: another station is using this log (station_tests, process 4242). …"
    const auto names_the_first = [&](const std::string& error, const fs::path& name) {
        const std::string process = ", process " + std::to_string(first) + ")";
        return error.starts_with(name.string() + ": another station is using this log (") &&
               error.find(process) != std::string::npos;
    };
    for (const char* name : {"units-log.csv", "link.csv", "hard.csv"}) {
        try {
            Station_Log second(dir / name);
            ADD_FAILURE() << name << " was taken by a second station";
        } catch (const Error& e) {
            EXPECT_TRUE(names_the_first(e.what(), dir / name)) << e.what();
        }
    }
    const Child_Outcome other_user = run_in_child(
        true, [] {}, [&] { Station_Log second(dir / "link.csv"); });
    EXPECT_TRUE(names_the_first(other_user.error, dir / "link.csv")) << other_user.error;

    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    Station_Log after_the_kill(dir / "link.csv");
    EXPECT_EQ(read_bytes(log), std::string(Station_Log::header) + "\n");
    try {
        Station_Log second(log);
        ADD_FAILURE() << "a second log in the same process";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("process " + std::to_string(::getpid()) + ")"),
                  std::string::npos)
            << e.what();
    }
}

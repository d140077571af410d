// SPDX-License-Identifier: GPL-3.0-or-later
// What a station reads: the units file as spreadsheets save it, and a log it carries on from.
#include "model/error.h"
#include "station/csv_table.h"
#include "station/station_log.h"
#include "station/station_units.h"
#include "storage/in_place_write.h"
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

// Follows a station's two files: the units file from CSV text to units ready to program, and the
// log that a later run carries on. read_csv splits text into cells and notes quoting mistakes, and
// build_station_units checks the cells against a template. In these tests it gives either units or
// problems, with one bad cell emptying the whole batch. The log tests work on real files in a temp
// folder, and one of them needs a second process, since it is about two stations sharing a log.
// cells_of strips a table down to its texts so that it compares with plain vectors.
std::vector<std::vector<std::string>> cells_of(const Csv_Table& table) {
    std::vector<std::vector<std::string>> rows;
    for (const Csv_Row& row : table.rows) {
        rows.emplace_back();
        for (const Csv_Cell& cell : row.cells)
            rows.back().push_back(cell.text);
    }
    return rows;
}

// One text for each entry from 81 to 96, in that order, so entry n stands at index n - 81: entry
// 86 is "0" and entry 96 is "01111110". Tests below compare entries that a unit leaves alone with
// these values.
const std::vector<std::string> batch_template{"612345678", "698765432", "",         "555",
                                              "4711",      "0",         "600",      "255",
                                              "11110011",  "00000101",  "00000011", "00000011",
                                              "11111111",  "00000000",  "10000001", "01111110"};

// The name "units.csv" given here is what the expected problem texts begin with.
Station_Units units_of(const std::string& text) {
    return build_station_units(template_texts("unit.sim", batch_template), "units.csv", text);
}

// One string for the whole list lets a failed comparison print every problem, and an empty list
// compares equal to "".
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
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
    // The semicolon row has its comma inside a data cell, and that must not win as the separator.
    // A byte-order mark left in place would become part of the first heading, which would then no
    // longer be "unit". Blank lines vanish, but the empty cell in "Alpha,,5" has to stay, or the 5
    // would slide from column 82 to 81. Inside quotes a doubled quote stands for one, and a line
    // end belongs to the cell.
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
        // The streamed text is evaluated when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(table.problems.empty()) << c.name << ": " << table.problems.front().text;
    }
}

TEST(Units_Csv, a_stray_or_open_quote_is_a_problem_with_its_place) {
    // Three different mistakes on three lines: a quote within an unquoted cell, text after a
    // closing quote, and a quote left open up to the end of the text. Reading goes on after each
    // of the first two, so all three are reported.
    const Csv_Table stray = read_csv("unit,81\nAlpha,6\"12\n\"Bravo\"x,5\n\"Charlie,7\n");
    ASSERT_EQ(stray.problems.size(), 3u);
    EXPECT_EQ(stray.problems[0].line, 2);
    // Columns count cells from 1, not characters: the stray quote is the second character of its
    // cell, and the cell is the second of its line.
    EXPECT_EQ(stray.problems[0].column, 2);
    EXPECT_EQ(stray.problems[1].line, 3);
    EXPECT_EQ(stray.problems[1].column, 1);
    EXPECT_EQ(stray.problems[2].line, 4);
    EXPECT_EQ(stray.problems[2].text, "a double quote that is never closed");
}

// A log of either layout is carried on: one written before the own number was logged is given
// its column first, with every earlier line kept.
TEST(Station_Log, carries_on_from_an_earlier_log_and_refuses_a_foreign_file) {
    Temp_Folder dir;
    const std::string lines[] = {
        "2026-12-16T18:42:30Z,Alpha,8999,COM1,ok,\n",
        "2026-12-16T18:43:30Z,Bravo,8998,COM1,failed,\"No answer, late\"\n",
        "2026-12-16T18:44:30Z,\"Char,lie\",8997,COM1,ok,\n",
    };
    // Puts the number field in front of the port: "8999,COM1" becomes "8999,+3461,COM1", and an
    // empty number gives "8998,,COM1". The line is taken by value, so the originals stay usable
    // for the older layout.
    const auto with_number = [](std::string line, const std::string& number) {
        const std::size_t port = line.find(",COM1,");
        return line.insert(port, "," + number);
    };
    const std::string older =
        "time,unit,iccid,port,result,detail\n" + lines[0] + lines[1] + lines[2];
    const std::string current = "time,unit,iccid,number,port,result,detail\n" +
                                with_number(lines[0], "+3461") + with_number(lines[1], "") +
                                with_number(lines[2], "");
    // The entry appended below has a default time, which is written as the start of 1970. The
    // quotes in its detail are doubled and the cell is quoted.
    const std::string appended =
        "1970-01-01T00:00:00Z,Bravo,8996,+3462,COM2,failed,\"The phone said \"\"no\"\"\"\n";
    struct Case {
        std::string earlier;
        std::string carried_on;
    };
    // The older layout gains an empty number in each row, while a log already in the current
    // layout must keep its bytes exactly.
    const Case cases[] = {
        {older, "time,unit,iccid,number,port,result,detail\n" + with_number(lines[0], "") +
                    with_number(lines[1], "") + with_number(lines[2], "")},
        {current, current},
    };
    for (const Case& c : cases) {
        write_bytes(dir / "log.csv", c.earlier);
        {
            // The log lives in a block of its own, so it is closed before the file is read back
            // and before the next case writes to the same path.
            Station_Log log(dir / "log.csv");
            EXPECT_TRUE(log.unit_done("Alpha"));
            // Bravo's one row says failed, so the unit is not done and can be programmed again.
            // For the same reason its SIM 8998 belongs to no unit, while 8997 belongs to Char,lie.
            EXPECT_FALSE(log.unit_done("Bravo"));
            EXPECT_TRUE(log.unit_done("Char,lie"));
            EXPECT_EQ(log.unit_of_sim("8997"), "Char,lie");
            EXPECT_EQ(log.unit_of_sim("8998"), std::nullopt);
            log.append({{},
                        "Bravo",
                        "8996",
                        "+3462",
                        "COM2",
                        Sim_Result::failed,
                        "The phone said \"no\""});
        }
        EXPECT_EQ(read_bytes(dir / "log.csv"), c.carried_on + appended);
        // Giving the older log its new column rewrites the file, and no half-written copy may stay
        // beside it afterwards.
        EXPECT_TRUE(unfinished_write_copies(dir / "log.csv").empty());
    }

    write_bytes(dir / "notes.csv", "name,phone\nAlpha,612\n");
    EXPECT_THROW(Station_Log(dir / "notes.csv"), Error);
    // The last line breaks off in the middle of a name and has no line end, so the log cannot tell
    // what was done there and refuses to go on.
    write_bytes(dir / "cut.csv", "time,unit,iccid,port,result,detail\n2026-12-16T18:42:30Z,Al");
    EXPECT_THROW(Station_Log(dir / "cut.csv"), Error);
    // The heading names seven columns but the row has six fields. Taken by position, COM1 would be
    // read as the number and "ok" as the port.
    write_bytes(dir / "short.csv", "time,unit,iccid,number,port,result,detail\n"
                                   "2026-12-16T18:42:30Z,Alpha,8999,COM1,ok,\n");
    EXPECT_THROW(Station_Log(dir / "short.csv"), Error);
    // A refused file must keep its bytes, since it may be someone's data that was named by
    // mistake.
    EXPECT_EQ(read_bytes(dir / "notes.csv"), "name,phone\nAlpha,612\n");
}

// Two stations on one log would both program a unit it does not have yet: the second is refused
// with the first one named, by whatever name it reaches the file and whoever runs it, until the
// first one ends, however it ends.
TEST(Station_Log, one_station_at_a_time_with_the_other_named) {
    Temp_Folder dir;
    const fs::path log = dir / "units-log.csv";
    // The link is made before its target exists; the first station creates the log, and the link
    // leads to it from then on.
    fs::create_symlink(log, dir / "link.csv");
    // The pipe tells the parent when the child holds the log. Without it the second station could
    // try too early and take the log itself.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        ::close(ready[0]);
        try {
            Station_Log held(log);
            // Leaves read and write permission for everyone, so that a user other than the owner
            // can open the file and gets as far as the check for another station.
            fs::permissions(log, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                     ~fs::perms::others_exec);
            [[maybe_unused]] ssize_t written = ::write(ready[1], "r", 1);
            // The child keeps its log open until it is killed. pause returns after a handled
            // signal, hence the loop, and the child must not run on into the rest of the test,
            // which belongs to the parent.
            for (;;)
                ::pause();
        } catch (...) {
            ::_exit(1);
        }
    }
    ::close(ready[1]);
    char byte = 0;
    // Waits until the child has its log. If the child fails it exits, the last write end closes,
    // and read returns 0 instead of waiting for ever; that is why the parent closes its own write
    // end first.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the first station could not take its log";
    ::close(ready[0]);
    // Unlike the symbolic link, a hard link needs an existing file, so it can be made only now
    // that the first station has created the log.
    fs::create_hard_link(log, dir / "hard.csv");

    // "…: another station is using this log (station_tests, process 4242). …"
    const auto names_the_first = [&](const std::string& error, const fs::path& name) {
        // The process id must be the child's, which shows that the message names the station
        // holding the log and not the one being refused.
        const std::string process = ", process " + std::to_string(first) + ")";
        return error.starts_with(name.string() + ": another station is using this log (") &&
               error.find(process) != std::string::npos;
    };
    // All three names lead to the same file. A check that went by the path would let the two links
    // through.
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
    // SIGKILL gave the first station no chance to tidy up, and waitpid has seen it end, so its
    // hold on the log must have gone with the process. The log opens at once, without anyone
    // removing a leftover.
    Station_Log after_the_kill(dir / "link.csv");
    // Just the heading is there: the refused stations wrote nothing into the file.
    EXPECT_EQ(read_bytes(log), std::string(Station_Log::header) + "\n");
    // A lock that belongs to the process as a whole would let this second log through, so the case
    // is checked by itself; the process named is now this one.
    try {
        Station_Log second(log);
        ADD_FAILURE() << "a second log in the same process";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("process " + std::to_string(::getpid()) + ")"),
                  std::string::npos)
            << e.what();
    }
}

// Names go into terminals and the log: UTF-8 without controls. Each bad one is named by its line
// and column, and by the character in it.
TEST(Station_Units, a_name_that_a_terminal_would_act_on_is_refused_where_it_stands) {
    struct Case {
        std::string name;
        std::string problem; // "" for a good name
    };
    const std::string control = "the unit's name holds the control character ";
    // Positions count characters, not bytes: the two bytes of the accented e are character 1, so
    // U+009B after it is character 2. That literal is split before "31m" because a hex escape
    // would swallow the digits after it. The name with a NUL is built with its length, or it would
    // end there. The line end is quoted, as a bare one would end the row.
    const Case cases[] = {
        {"Caf\xC3\xA9 \xE2\x82\xAC 7", ""},
        {std::string("Al\0pha", 6), control + "NUL as its character 3"},
        {"Al\x1b]0;pwned\x07", control + "ESC as its character 3"},
        {"\xC3\xA9\xC2\x9B"
         "31m",
         control + "U+009B as its character 2"},
        {"Al\x7f", control + "DEL as its character 3"},
        {"\"A\tB\"", control + "a tab as its character 2"},
        {"\"A\nB\"", control + "a line end (LF) as its character 2"},
        {"abc\xE2\x80\xAEgpj.exe", control + "U+202E as its character 4"},
        {"Al\xffpha", "the unit's name is not UTF-8 text at its character 3 (byte \\xFF)"},
        {"\xC0\xAF", "the unit's name is not UTF-8 text at its character 1"},     // overlong '/'
        {"A\xE2\x82", "the unit's name is not UTF-8 text at its character 2"},    // cut short
        {"\xED\xA0\x80", "the unit's name is not UTF-8 text at its character 1"}, // surrogate
    };
    for (const Case& c : cases) {
        const Station_Units units = units_of("unit,81\nBravo,611111111\n" + c.name + ",612\n");
        if (c.problem.empty()) {
            EXPECT_EQ(joined(units.problems), "") << c.name;
            ASSERT_EQ(units.units.size(), 2u);
            EXPECT_EQ(units.units[1]->name, c.name);
            continue;
        }
        ASSERT_EQ(units.problems.size(), 1u) << joined(units.problems);
        EXPECT_TRUE(units.problems[0].starts_with("units.csv line 3, column 1: " + c.problem))
            << units.problems[0];
        EXPECT_TRUE(units.units.empty());
    }
}

// Each cell must be what its entry's field could hold as the operator types it: digits only, no
// more than the field's places, all of a flag word's. The template may hold anything a load
// takes; a unit's cells may not.
TEST(Station_Units, a_cell_the_field_could_not_hold_as_typed_is_refused) {
    struct Case {
        const char* cells; // "entry,text"
        std::string problem;
    };
    const std::string column_2 = ", column 2 ";
    // A cell is refused when the entry's rules would change it: "1111001" has seven flags and
    // would be filled up to "11110010", which is not what was typed. Lengths are tried just above
    // the limit, 10 digits for a field of 9 and 8 for a field of 7. The cell with a doubled quote
    // reaches the check as 61"2, so its character 3 is the quote, and that problem is told without
    // a column.
    const Case cases[] = {
        {"81,61234x678", column_2 + "(entry 81): \"61234x678\": its character 6 is no digit, "
                                    "and the field takes digits only"},
        {"82,+34612345", column_2 + "(entry 82): \"+34612345\": its character 1 is no digit"},
        {"83,612 345", column_2 + "(entry 83): \"612 345\": its character 4 is no digit"},
        {"84,6123456789",
         column_2 + "(entry 84): \"6123456789\" has 10 digits: the field takes at most 9"},
        {"85,12345678",
         column_2 + "(entry 85): \"12345678\" has 8 digits: the field takes at most 7"},
        {"86,+5", column_2 + "(entry 86): \"+5\": its character 1 is no digit"},
        {"87, 15", column_2 + "(entry 87): \" 15\": its character 1 is no digit"},
        {"88,4a", column_2 + "(entry 88): '4a' is not a valid integer value"}, // the rule's words
        {"89,1111001",
         column_2 + "(entry 89): \"1111001\" becomes \"11110010\" by the entry's rules"},
        {"81,61\"\"2", ": Entry 81 cannot be sent to the phone: its character 3 is a double quote"},
        {"81,612345678", ""},
        {"85,1234567", ""},
        {"89,00000000", ""},
    };
    for (const Case& c : cases) {
        const std::string cells = c.cells;
        const std::string entry = cells.substr(0, 2);
        // The entry takes two characters and the comma one, so the cell's text begins at index 3.
        const std::string text = cells.substr(3);
        // A text with a quote has to be wrapped in quotes to be valid CSV; its inner quote is
        // already doubled in the table. Without this read_csv would report a stray quote before
        // the field's own check mattered.
        const bool quoted = text.find('"') != std::string::npos;
        const Station_Units units =
            units_of("unit," + entry + "\nAlpha," + (quoted ? "\"" + text + "\"" : text) + "\n");
        if (c.problem.empty()) {
            EXPECT_EQ(joined(units.problems), "") << c.cells;
            continue;
        }
        ASSERT_EQ(units.problems.size(), 1u) << c.cells << "\n" << joined(units.problems);
        // Comparing the beginning lets the table leave out the explanation that some messages end
        // with.
        EXPECT_TRUE(units.problems[0].starts_with("units.csv line 2" + c.problem))
            << units.problems[0];
    }
}

TEST(Station_Units, every_problem_is_listed_at_once_an_unknown_column_too) {
    const Station_Units units = units_of("unit,81,98,86,81\n"
                                         "Alpha,61234x678,x,7,1\n"
                                         "Al\x1b,612345678,,4a11,\n"
                                         "Alpha,612345678,,70000,\n");
    EXPECT_EQ(joined(units.problems),
              "units.csv line 1, column 3: unknown column \"98\": the columns are unit, iccid "
              "and 81 to 96\n"
              "units.csv line 1, column 5: the column \"81\" comes twice\n"
              "units.csv line 2, column 2 (entry 81): \"61234x678\": its character 6 is no digit, "
              "and the field takes digits only\n"
              "units.csv line 3, column 1: the unit's name holds the control character ESC as its "
              "character 3: a name is shown in terminals and in the log, and may hold none\n"
              "units.csv line 3, column 4 (entry 86): '4a11' is not a valid integer value\n"
              "units.csv line 4, column 1: the unit \"Alpha\" is already on line 2\n"
              "units.csv line 4, column 4 (entry 86): \"70000\" becomes \"7000\" by the entry's "
              "rules\n");
    EXPECT_TRUE(units.units.empty());
}

// A unit bound to its SIM: the ICCID as a modem gives it (a padding F left out), once in the
// batch; an empty cell binds nothing. Each bad cell is told where it stands.
TEST(Station_Units, an_iccid_column_binds_each_unit_to_one_sim) {
    struct Case {
        const char* cell;
        std::string bound;   // the unit's ICCID, when the cell is good
        std::string problem; // after "units.csv line 3, column 2: "
    };
    const std::string shape = " is no ICCID: 18 to 20 digits, the last of them maybe followed by "
                              "an F";
    const Case cases[] = {
        {"899900000000000001", "899900000000000001", ""},
        {"89990000000000000012", "89990000000000000012", ""},
        {"8999000000000000027F", "8999000000000000027", ""},
        {" 8999000000000000027f ", "8999000000000000027", ""},
        {"", "", ""},
        {"89990000000000001", "", "\"89990000000000001\"" + shape},
        {"899900000000000000123", "", "\"899900000000000000123\"" + shape},
        {"8999000000000000002FF", "", "\"8999000000000000002FF\"" + shape},
        {"8999000000000000002E", "", "\"8999000000000000002E\"" + shape},
        {"8.9990000000E+19", "", "\"8.9990000000E+19\"" + shape},
        {"8999 0000 0000 0000 01", "", "\"8999 0000 0000 0000 01\"" + shape},
        {"89990000000000000011", "",
         "the SIM 89990000000000000011 is already bound to the unit on line 2"},
    };
    for (const Case& c : cases) {
        const Station_Units units = units_of("unit,ICCID,81\nAlpha,89990000000000000011,1\nBravo," +
                                             std::string(c.cell) + ",2\n");
        if (!c.problem.empty()) {
            EXPECT_EQ(joined(units.problems), "units.csv line 3, column 2: " + c.problem + "\n")
                << c.cell;
            EXPECT_TRUE(units.units.empty());
            continue;
        }
        EXPECT_EQ(joined(units.problems), "") << c.cell;
        ASSERT_EQ(units.units.size(), 2u) << c.cell;
        EXPECT_EQ(units.units[0]->iccid, "89990000000000000011");
        EXPECT_EQ(units.units[1]->iccid, c.bound) << c.cell;
    }
}

TEST(Station_Units, a_batch_beyond_the_largest_is_refused_with_the_limit_named) {
    std::string text = "unit,81\n";
    // Counting up to and including the limit makes one unit too many: 100001 for a limit of
    // 100000.
    for (std::size_t i = 0; i <= station_units_limit; ++i)
        text += "U" + std::to_string(i) + ",6\n";
    const Station_Units units = units_of(text);
    // One problem stands for the whole batch and names no line, instead of one for each unit.
    ASSERT_EQ(units.problems.size(), 1u);
    EXPECT_EQ(units.problems[0], "units.csv: 100001 units, more than the 100000 one batch takes: "
                                 "split them into batches of at most 100000");
    EXPECT_TRUE(units.units.empty());
}

// A unit keeps only its cells; the configuration it is programmed with is built from them as
// the check built it.
TEST(Station_Units, a_unit_is_built_from_the_template_and_its_cells_in_entry_order) {
    // The columns are out of entry order on purpose: each cell must go to the entry its heading
    // names, not to the one its position suggests. Bravo's cells are all empty.
    const Station_Units units = units_of("unit,92,86,81\nAlpha,00000001,5,611111111\nBravo,,,\n");
    ASSERT_EQ(joined(units.problems), "");
    const auto alpha = units.units[0]->build_form();
    EXPECT_EQ(alpha->model().entry(81), "611111111");
    // The template has "0" here, so the 5 can come only from Alpha's cell; entry 96 has no column
    // and keeps the template's text.
    EXPECT_EQ(alpha->model().entry(86), "5");
    EXPECT_EQ(alpha->model().entry(92), "00000001");
    EXPECT_EQ(alpha->model().entry(96), "01111110");
    const auto bravo = units.units[1]->build_form();
    // An empty cell leaves the template's text in place rather than clearing the entry, so Bravo
    // must match the template in all entries.
    for (int n = first_entry; n <= last_entry; ++n)
        EXPECT_EQ(bravo->model().entry(n),
                  batch_template[static_cast<std::size_t>(n - first_entry)])
            << n;
}

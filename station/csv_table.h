// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// A cell of a CSV file with where it stands: its line (from 1, the line it begins on) and column
// (from 1).
struct Csv_Cell {
    std::string text;
    int line = 0;
    int column = 0;
};

struct Csv_Row {
    int line = 0;
    std::vector<Csv_Cell> cells;
};

// Something in the file that is no CSV, with where it stands.
struct Csv_Problem {
    int line = 0;
    int column = 0;
    std::string text;
};

struct Csv_Table {
    char separator = ',';
    std::vector<Csv_Row> rows; // the header first; blank lines left out
    std::vector<Csv_Problem> problems;
};

// A CSV text as spreadsheets save it: UTF-8 with or without a byte-order mark, lines ended by LF
// or CR LF, cells separated by commas or by semicolons (which one the header line says: the one
// it holds more of outside quotes; many countries' spreadsheets save with semicolons), a cell in
// double quotes may hold the separator, line ends and "" for one quote. A quote elsewhere, or one
// never closed, is a problem; every problem is listed, none stops the reading.
Csv_Table read_csv(std::string_view text);

} // namespace corvane

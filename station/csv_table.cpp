// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/csv_table.h"

#include <utility>

namespace corvane {

namespace {

// Reads CSV text into rows of cells, each with the line and column it started at. The byte order
// mark is dropped first, then the separator is picked from the first line, then one pass goes
// through the text with a position and a line count that all the reading methods share. Faulty
// quoting does not stop the pass: it is noted in the table's problems and reading goes on, so
// callers must look at those as well as at the rows.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Only separators outside quotes count: `"a,b";c` has one semicolon and no comma, so it gives ';'.
// A tie, or a line with neither, gives a comma.
char separator_of(std::string_view text) {
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    for (char c : text.substr(0, text.find('\n'))) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

class Csv_Reader {
public:
    Csv_Reader(std::string_view text, Csv_Table& table) : m_text(text), m_table(table) {}

    void read() {
        while (m_pos < m_text.size()) {
            // The row takes its number before it is read, so a row with line breaks inside quotes
            // is known by its first line.
            Csv_Row row{m_line, {}};
            read_row(row);
            // A line holding only `""` is blank too. Blank lines give no row but are still
            // counted, so later rows keep their true line numbers.
            const bool blank = row.cells.size() == 1 && row.cells[0].text.empty();
            if (!blank)
                m_table.rows.push_back(std::move(row));
        }
    }

private:
    // A '\r' ends a line only when '\n' follows; alone it is part of the cell.
    bool at_line_end() const {
        return m_pos >= m_text.size() || m_text[m_pos] == '\n' ||
               (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n');
    }
    void end_line() {
        if (m_pos < m_text.size() && m_text[m_pos] == '\r')
            ++m_pos;
        if (m_pos < m_text.size())
            ++m_pos;
        ++m_line;
    }
    void problem(int line, int column, std::string text) {
        m_table.problems.push_back({line, column, std::move(text)});
    }

    void read_row(Csv_Row& row) {
        for (int column = 1;; ++column) {
            Csv_Cell cell{{}, m_line, column};
            if (m_pos < m_text.size() && m_text[m_pos] == '"')
                read_quoted(cell);
            else
                read_plain(cell);
            row.cells.push_back(std::move(cell));
            if (at_line_end()) {
                end_line();
                return;
            }
            ++m_pos; // the separator
        }
    }

    void read_plain(Csv_Cell& cell) {
        bool quote_told = false;
        while (!at_line_end() && m_text[m_pos] != m_table.separator) {
            // Told once for each call, however many quotes follow; the quotes stay in the cell's
            // text.
            if (m_text[m_pos] == '"' && !std::exchange(quote_told, true))
                problem(cell.line, cell.column,
                        "a double quote inside a cell: put the whole cell in double quotes, and "
                        "write the quote itself twice");
            cell.text += m_text[m_pos++];
        }
    }

    void read_quoted(Csv_Cell& cell) {
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size()) {
                problem(cell.line, cell.column, "a double quote that is never closed");
                return;
            }
            const char c = m_text[m_pos++];
            // A line break inside quotes belongs to the cell, but the count must move on or the
            // rows after it would be numbered too low.
            if (c == '\n')
                ++m_line;
            if (c != '"') {
                cell.text += c;
                continue;
            }
            // A doubled quote stands for one: `"a""b"` gives a"b. A single one closes the cell.
            if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                cell.text += '"';
                ++m_pos;
                continue;
            }
            break;
        }
        if (at_line_end() || m_text[m_pos] == m_table.separator)
            return;
        problem(cell.line, cell.column,
                "text after the closing double quote: a quoted cell ends at its quote");
        // The rest is added to the same cell, so `"ab"c` gives abc along with the problem, and the
        // columns after it keep their places.
        read_plain(cell);
    }

    std::string_view m_text;
    Csv_Table& m_table;
    std::size_t m_pos = 0;
    int m_line = 1;
};

} // namespace

Csv_Table read_csv(std::string_view text) {
    if (text.starts_with(byte_order_mark))
        text.remove_prefix(byte_order_mark.size());
    Csv_Table table;
    table.separator = separator_of(text);
    Csv_Reader(text, table).read();
    return table;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_labels.h"

#include "model/error.h"
#include "station/csv_table.h"
#include "station/unit_labels.h"
#include "storage/io_error_text.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>

namespace corvane {

namespace {

// Labels in the order of their newest line: a unit labelled again leaves its earlier place.
class Label_List {
public:
    // A replaced label leaves an empty slot instead of being erased, so the positions in m_place
    // stay right. Adding A, B, A empties slot 0 and puts the new A in slot 2; labels() then gives
    // B, A.
    void add(Unit_Label label) {
        const auto [place, added] = m_place.try_emplace(label.unit, m_labels.size());
        if (!added) {
            m_labels[place->second].reset();
            place->second = m_labels.size();
        }
        m_labels.push_back(std::move(label));
    }

    // Moves the labels out, so it can be called only on a list that is given up, hence the
    // std::move in read_log_labels().
    std::vector<Unit_Label> labels() && {
        std::vector<Unit_Label> labels;
        for (auto& label : m_labels)
            if (label)
                labels.push_back(std::move(*label));
        return labels;
    }

private:
    std::vector<std::optional<Unit_Label>> m_labels;
    std::map<std::string, std::size_t> m_place;
};

// Joined with commas whatever the separator was, so a log saved again with semicolons still
// matches the header.
std::string header_of(const Csv_Row& row) {
    std::string header;
    for (const Csv_Cell& cell : row.cells)
        header += (header.empty() ? "" : ",") + cell.text;
    return header;
}

} // namespace

Unit_Label label_of(const Log_Line& line) {
    // Cut to ten characters, as read_log_labels() cuts the time cell.
    return {line.unit, line.iccid, line.number, log_time(line.time).substr(0, 10)};
}

std::vector<Unit_Label> read_log_labels(const std::filesystem::path& log) {
    // Cleared so that an old error is not reported for this file; if opening fails without setting
    // it, ENOENT stands in.
    errno = 0;
    std::ifstream in(log, std::ios::binary);
    if (!in)
        throw Error(log.string() + ": " + io_error_text(errno != 0 ? errno : ENOENT, log));
    std::ostringstream text;
    text << in.rdbuf();
    const Csv_Table table = read_csv(text.str());
    const std::string header = table.rows.empty() ? std::string() : header_of(table.rows.front());
    const bool with_number = header == Station_Log::header;
    if ((!with_number && header != Station_Log::header_without_number) || !table.problems.empty())
        throw Error(log.string() + ": not a station log");
    // time,unit,iccid[,number],port,result,detail
    const std::size_t result = with_number ? 5 : 4;
    Label_List labels;
    for (std::size_t i = 1; i < table.rows.size(); ++i) {
        const auto& cells = table.rows[i].cells;
        // Only the detail follows the result: 7 cells with a number column, 6 without.
        if (cells.size() != result + 2)
            throw Error(log.string() + " line " + std::to_string(table.rows[i].line) +
                        ": not a line of a station log");
        // Failed, skipped and refused lines leave a unit's earlier label in place.
        if (cells[result].text != result_word(Sim_Result::ok) || cells[2].text.empty())
            continue;
        labels.add({cells[1].text, cells[2].text, with_number ? cells[3].text : std::string(),
                    cells[0].text.substr(0, 10)});
    }
    return std::move(labels).labels();
}

Station_Labels::Station_Labels(std::filesystem::path file, Label_Size size,
                               std::vector<Unit_Label> earlier)
    : m_file(std::move(file)), m_size(size), m_labels(std::move(earlier)) {}

void Station_Labels::write() {
    // One write at a time, each of the labels as they were when it began: the last one to end
    // has the newest.
    const std::lock_guard writing(m_write_mutex);
    // A copy, so lanes can take() labels while the file is being written. The write mutex is
    // locked before the labels' mutex, and no method here does it the other way round.
    const std::vector<Unit_Label> now = labels();
    // Without labels, a file already there is left as it is.
    if (!now.empty())
        write_labels(m_file, now, m_size, &m_cache);
}

void Station_Labels::take(const Log_Line& line) {
    const std::lock_guard lock(m_mutex);
    // Erased and appended, not changed in place, which keeps the order of the newest ok lines as
    // read_log_labels() does.
    std::erase_if(m_labels, [&](const Unit_Label& label) { return label.unit == line.unit; });
    m_labels.push_back(label_of(line));
}

void Station_Labels::add(const Log_Line& line) {
    take(line);
    write();
}

std::vector<Unit_Label> Station_Labels::labels() const {
    const std::lock_guard lock(m_mutex);
    return m_labels;
}

} // namespace corvane

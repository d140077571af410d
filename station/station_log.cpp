// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_log.h"

#include "model/error.h"
#include "station/csv_table.h"
#include "storage/in_place_write.h"
#include "storage/io_error_text.h"

#include <ctime>
#include <system_error>

namespace corvane {

namespace {

// `open` with its failures in the words a station shows.
template <class Open> auto opened_log(const std::filesystem::path& file, Open open) {
    // The object is built inside the callback, so what its constructor throws becomes an Error
    // even while Station_Log is still initializing its members. Log_Held_Elsewhere is neither of
    // the two types caught here and passes through to lock_log.
    try {
        return open();
    } catch (const Not_Regular_File& e) {
        throw Error(file.string() + ": Not a regular file (" + e.kind() + ")");
    } catch (const std::system_error& e) {
        throw Error(file.string() + ": " + io_error_text(e.code().value(), file));
    }
}

Station_Log_Lock lock_log(const std::filesystem::path& file) {
    try {
        return opened_log(file, [&] { return Station_Log_Lock(file); });
    } catch (const Log_Held_Elsewhere& held) {
        throw Error(file.string() + ": another station is using this log" +
                    (held.holder.empty() ? "" : " (" + held.holder + ")") +
                    ". A log takes one station at a time: let that one end, or choose another "
                    "log for this one");
    }
}

// A cell as CSV writes it: in quotes, its quotes doubled, when it holds a separator, a quote or
// a line end; line ends become blanks, so that a line of the log is one line of the file.
std::string csv_cell(std::string text) {
    // Line ends go first, so a cell whose only special character was a line end needs no quotes
    // afterwards.
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (text.find_first_of(",;\"") == std::string::npos)
        return text;
    // The cell a,"b" comes out as "a,""b""": each inner quote is written twice, inside one outer
    // pair.
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string log_text(const std::vector<std::string>& cells) {
    std::string text;
    for (const std::string& cell : cells)
        text += (text.empty() ? "" : ",") + csv_cell(cell);
    return text + "\n";
}

} // namespace

std::string result_word(Sim_Result result) {
    switch (result) {
    case Sim_Result::ok:
        return "ok";
    case Sim_Result::failed:
        return "failed";
    case Sim_Result::skipped:
        return "skipped";
    case Sim_Result::refused:
        break;
    }
    return "refused";
}

std::string log_time(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Members are initialized in the order they are declared, so the lock is held before Appended_File
// opens the log and its text is read. A log held elsewhere throws here with nothing read or
// written.
Station_Log::Station_Log(const std::filesystem::path& file)
    : m_path(file), m_lock(lock_log(file)),
      m_file(opened_log(file, [&] { return Appended_File(file); })) {
    const std::string& text = m_file.opening_text();
    // The next append would continue an unfinished last line and merge two events into one, so
    // such a log is turned away.
    if (!text.empty() && text.back() != '\n')
        throw Error(file.string() +
                    ": its last line is cut short; the station adds no line to a broken log");
    if (!text.empty()) {
        read_earlier(text);
        return;
    }
    try {
        append_text(std::string(header) + "\n");
    } catch (const Error&) {
        // A run that could not write the log leaves none behind.
        std::error_code ignored;
        // Only a file this lock created is removed; an empty file that was there before stays. A
        // failed removal is ignored so that the write error is the one that reaches the caller.
        if (m_lock.made())
            std::filesystem::remove(file, ignored);
        throw;
    }
}

// Takes no mutex itself: append calls it with m_mutex held, and the constructor calls it before
// the object can be shared.
void Station_Log::append_text(const std::string& text) {
    try {
        m_file.append(text);
    } catch (const std::system_error& e) {
        throw Error(m_path.string() + ": " + io_error_text(e.code().value(), m_path));
    }
}

// Rebuilds the maps by replaying the lines in file order through programmed, so a later ok line of
// a unit replaces an earlier one. It runs only from the constructor and therefore needs no mutex.
void Station_Log::read_earlier(const std::string& text) {
    const Csv_Table table = read_csv(text);
    const auto where = [&](int line) { return m_path.string() + " line " + std::to_string(line); };
    if (!table.problems.empty())
        throw Error(where(table.problems.front().line) + ": " + table.problems.front().text);
    // The header is put together again from the parsed cells. A table without rows leaves it
    // empty, which matches neither header and is refused below.
    std::string first;
    for (const Csv_Cell& cell :
         table.rows.empty() ? std::vector<Csv_Cell>{} : table.rows.front().cells)
        first += (first.empty() ? "" : ",") + cell.text;
    const bool without_number = first == header_without_number;
    if (first != header && !without_number)
        throw Error(m_path.string() + ": not a station log (its first line is not " + header +
                    "); choose another log");
    const std::size_t cell_count = without_number ? 6 : 7;
    std::string upgraded = std::string(header) + "\n";
    for (std::size_t i = 1; i < table.rows.size(); ++i) {
        std::vector<std::string> cells;
        for (const Csv_Cell& cell : table.rows[i].cells)
            cells.push_back(cell.text);
        if (cells.size() != cell_count)
            throw Error(where(table.rows[i].line) + ": not the " +
                        (without_number ? "six" : "seven") + " cells of a log line");
        // The empty number goes in after time, unit and iccid. The result thus moves from index 4
        // to 5 and the detail from 5 to 6, and the checks below serve both layouts.
        if (without_number)
            cells.insert(cells.begin() + 3, std::string());
        upgraded += log_text(cells);
        if (cells[5] == result_word(Sim_Result::ok) && !cells[2].empty())
            programmed(cells[1], {cells[2], cells[3]});
        // Other refusals are not remembered, so only a card that turned down the batch PIN is
        // barred from getting it again.
        if (cells[5] == result_word(Sim_Result::refused) && !cells[2].empty() &&
            cells[6].starts_with(wrong_pin_detail))
            m_pin_refused_by.insert(cells[2]);
    }
    if (!without_number)
        return;
    // Rewritten in place, so that the file stays the one this station holds locked; a write
    // that fails leaves the log as it was.
    try {
        // Reached only after every line has passed the checks, so a log with a broken line is
        // rejected before anything in it is changed.
        write_in_place_keeping_a_copy(m_path, upgraded, 1);
    } catch (const std::system_error& e) {
        throw Error(m_path.string() + ": the number column could not be added: " +
                    io_error_text(e.code().value(), m_path));
    }
}

void Station_Log::append(const Log_Line& line) {
    const std::string text = log_text({log_time(line.time), line.unit, line.iccid, line.number,
                                       line.port, result_word(line.result), line.detail});
    // One lock covers the write and the maps, so no other lane can query the log between a line
    // reaching the file and its unit counting as done.
    const std::lock_guard lock(m_mutex);
    // Written first: if this throws, the maps stay as they were and the unit is not taken for
    // done.
    append_text(text);
    if (line.result == Sim_Result::ok && !line.iccid.empty())
        programmed(line.unit, {line.iccid, line.number});
    if (line.result == Sim_Result::refused && !line.iccid.empty() &&
        line.detail.starts_with(wrong_pin_detail))
        m_pin_refused_by.insert(line.iccid);
}

bool Station_Log::pin_refused_by(const std::string& iccid) const {
    const std::lock_guard lock(m_mutex);
    return m_pin_refused_by.contains(iccid);
}

// With Alpha logged ok on SIM 1 and later on SIM 2, both SIMs lead to Alpha while Alpha leads to
// SIM 2 alone. The ICCID is used as a key before sim is moved from, so the first two statements
// must keep their order.
void Station_Log::programmed(const std::string& unit, Programmed_Sim sim) {
    m_unit_of_sim[sim.iccid] = unit;
    m_sim_of_unit[unit] = std::move(sim);
    m_again.erase(unit);
}

bool Station_Log::unit_done(const std::string& unit) const {
    const std::lock_guard lock(m_mutex);
    return m_sim_of_unit.contains(unit) && !m_again.contains(unit);
}

std::optional<std::string> Station_Log::unit_of_sim(const std::string& iccid) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_unit_of_sim.find(iccid);
    if (found == m_unit_of_sim.end())
        return std::nullopt;
    // If Alpha was on SIM 1, then SIM 2, and is to be programmed again, SIM 2 counts as free but
    // SIM 1 still answers Alpha. The at() finds its unit because programmed fills both maps
    // together and nothing is erased from either.
    if (m_again.contains(found->second) && m_sim_of_unit.at(found->second).iccid == iccid)
        return std::nullopt;
    return found->second;
}

std::optional<Station_Log::Programmed_Sim> Station_Log::sim_of_unit(const std::string& unit) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_sim_of_unit.find(unit);
    if (found == m_sim_of_unit.end())
        return std::nullopt;
    // Returned as a copy, so the caller may keep it after the mutex is released while another lane
    // logs the unit again.
    return found->second;
}

void Station_Log::program_again(const std::string& unit) {
    const std::lock_guard lock(m_mutex);
    m_again.insert(unit);
}

std::filesystem::path default_log_path(const std::filesystem::path& units_file) {
    std::filesystem::path log = units_file;
    // Only the last extension is dropped: batch.v2.csv gives batch.v2-log.csv in the same
    // directory.
    log.replace_filename(units_file.stem().string() + "-log.csv");
    return log;
}

} // namespace corvane

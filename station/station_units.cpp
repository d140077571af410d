// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_units.h"

#include "link/sendable_record.h"
#include "model/entry_table.h"
#include "model/escaped_text.h"
#include "station/csv_table.h"
#include "storage/config_file.h"
#include "storage/io_error_text.h"
#include "storage/posix_file.h"

#include <map>
#include <optional>
#include <set>
#include <system_error>

namespace corvane {

namespace {

// No list of units comes near it; a device that never ends must not fill the memory.
constexpr std::size_t units_file_limit = 16 * 1024 * 1024;

std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return std::string(text);
}

std::string in_quotes(std::string_view text) {
    return "\"" + escaped_text(text) + "\"";
}

// The column's entry, 0 for the unit's name, nothing for a name that is no column.
std::optional<int> column_entry(const std::string& header) {
    std::string lower;
    for (char c : header)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "unit")
        return 0;
    for (int n = first_entry; n <= last_entry; ++n)
        if (header == std::to_string(n))
            return n;
    return std::nullopt;
}

class Units_Builder {
public:
    Units_Builder(const Station_Template& source, std::string units_name)
        : m_template(source), m_units_name(std::move(units_name)) {}

    Station_Units build(std::string_view units_text) {
        const Csv_Table table = read_csv(units_text);
        for (const Csv_Problem& problem : table.problems)
            add(problem.line, problem.column, 0, problem.text);
        if (table.rows.empty())
            m_result.problems.push_back(m_units_name + ": no header line (unit,81,...,96)");
        else if (read_header(table.rows.front()) && check_template())
            for (std::size_t i = 1; i < table.rows.size(); ++i)
                build_unit(table.rows[i]);
        if (m_result.problems.empty() && m_result.units.empty())
            m_result.problems.push_back(m_units_name + ": no unit below the header line");
        if (!m_result.problems.empty())
            m_result.units.clear();
        return std::move(m_result);
    }

private:
    void add(int line, int column, int entry, const std::string& text) {
        std::string where = m_units_name + " line " + std::to_string(line);
        if (column > 0)
            where += ", column " + std::to_string(column);
        if (entry > 0)
            where += " (entry " + std::to_string(entry) + ")";
        m_result.problems.push_back(where + ": " + text);
    }

    bool read_header(const Csv_Row& header) {
        bool named = false;
        std::set<int> seen;
        for (const Csv_Cell& cell : header.cells) {
            const std::string name = trimmed(cell.text);
            const auto entry = column_entry(name);
            if (!entry)
                add(cell.line, cell.column, 0,
                    "unknown column " + in_quotes(name) + ": the columns are unit and 81 to 96");
            else if (!seen.insert(*entry).second)
                add(cell.line, cell.column, 0, "the column " + in_quotes(name) + " comes twice");
            m_columns.push_back(entry.value_or(-1));
            named |= entry == 0;
        }
        if (!named)
            add(header.line, 0, 0, "no column \"unit\" for the units' names");
        return m_result.problems.empty();
    }

    // The template alone, loaded once, so that its own troubles are told once.
    bool check_template() {
        Unit_Form form;
        if (!load_template(form))
            return false;
        for (const std::string& error : form.take_errors())
            m_result.problems.push_back(m_template.name + ": " + error);
        return m_result.problems.empty();
    }

    bool load_template(Unit_Form& form) {
        try {
            m_template.load(form.model().record());
            return true;
        } catch (const Error& e) {
            m_result.problems.push_back(m_template.name + ": " + e.what());
            return false;
        }
    }

    void build_unit(const Csv_Row& row) {
        auto unit = std::make_unique<Station_Unit>();
        unit->line = row.line;
        std::map<int, const Csv_Cell*> cells; // by entry, so they are assigned in entry order
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const Csv_Cell& cell = row.cells[i];
            if (i >= m_columns.size()) {
                if (!cell.text.empty())
                    add(cell.line, cell.column, 0, "a cell beyond the header's columns");
                continue;
            }
            if (m_columns[i] == 0)
                unit->name = trimmed(cell.text);
            else if (!cell.text.empty())
                cells[m_columns[i]] = &cell;
        }
        if (!check_name(*unit, row))
            return;
        if (!load_template(unit->form))
            return;
        unit->form.take_errors();
        Main_Form_Model& model = unit->form.model();
        for (const auto& [entry, cell] : cells) {
            model.assign(entry, cell->text);
            for (const std::string& error : unit->form.take_errors())
                add(cell->line, cell->column, entry, error);
        }
        // What the unit gets must be what its line says: a value a rule changes is no typing slip
        // to be programmed quietly.
        for (const auto& [entry, cell] : cells)
            if (model.entry(entry) != cell->text)
                add(cell->line, cell->column, entry,
                    in_quotes(cell->text) + " becomes " + in_quotes(model.entry(entry)) +
                        " by the entry's rules");
        if (auto reason = why_record_unsendable(model.record()))
            add(row.line, 0, 0, *reason);
        m_result.units.push_back(std::move(unit));
    }

    bool check_name(const Station_Unit& unit, const Csv_Row& row) {
        const int column = 1 + static_cast<int>(std::find(m_columns.begin(), m_columns.end(), 0) -
                                                m_columns.begin());
        if (unit.name.empty()) {
            add(row.line, column, 0, "the unit has no name");
            return false;
        }
        if (auto first = m_names.find(unit.name); first != m_names.end()) {
            add(row.line, column, 0,
                "the unit " + in_quotes(unit.name) + " is already on line " +
                    std::to_string(first->second));
            return false;
        }
        m_names[unit.name] = row.line;
        return true;
    }

    const Station_Template& m_template;
    std::string m_units_name;
    std::vector<int> m_columns;         // the entry of each column, 0 for the name, -1 for none
    std::map<std::string, int> m_names; // the units named so far, and their lines
    Station_Units m_result;
};

} // namespace

Station_Template template_file(const std::filesystem::path& file) {
    return {file.string(), [file](Config_Record& record) { load_config_file(record, file); }};
}

Station_Template template_texts(std::string name, std::vector<std::string> texts) {
    texts.resize(entry_count);
    return {std::move(name), [texts](Config_Record& record) {
                for (int n = first_entry; n <= last_entry; ++n)
                    record.assign(n, texts[static_cast<std::size_t>(n - first_entry)]);
            }};
}

Station_Units build_station_units(const Station_Template& source, const std::string& units_name,
                                  std::string_view units_text) {
    return Units_Builder(source, units_name).build(units_text);
}

Station_Units build_station_units(const std::filesystem::path& template_path,
                                  const std::filesystem::path& units_file) {
    return build_station_units(template_file(template_path), units_file);
}

Station_Units build_station_units(const Station_Template& source,
                                  const std::filesystem::path& units_file) {
    std::string text;
    try {
        text = read_whole_file(units_file, units_file_limit);
    } catch (const Not_Regular_File& e) {
        return {{}, {units_file.string() + ": Not a regular file (" + e.kind() + ")"}};
    } catch (const std::system_error& e) {
        return {{}, {units_file.string() + ": " + io_error_text(e.code().value(), units_file)}};
    }
    return build_station_units(source, units_file.string(), text);
}

} // namespace corvane

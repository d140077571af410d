// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_units.h"

#include "link/sendable_record.h"
#include "model/entry_table.h"
#include "model/escaped_text.h"
#include "station/csv_table.h"
#include "station/station_units_typing.h"
#include "storage/config_file.h"
#include "storage/io_error_text.h"
#include "storage/posix_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_map>

namespace corvane {

namespace {

// The largest batch in the longest cells a window could type comes to less than half of it; a
// device that never ends must not fill the memory.
constexpr std::size_t units_file_limit = 64 * 1024 * 1024;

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

// The column of the SIM a unit is bound to, among the columns' entries.
constexpr int iccid_column = -2;

// The column's entry, 0 for the unit's name, iccid_column for its SIM, nothing for a name that
// is no column.
std::optional<int> column_entry(const std::string& header) {
    std::string lower;
    for (char c : header)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "unit")
        return 0;
    if (lower == "iccid")
        return iccid_column;
    for (int n = first_entry; n <= last_entry; ++n)
        if (header == std::to_string(n))
            return n;
    return std::nullopt;
}

// The ICCID a cell names as a modem gives it (the digits, without the padding F that some cards
// keep after them), or nothing when it names none.
std::optional<std::string> iccid_of_cell(std::string text) {
    if (!text.empty() && (text.back() == 'F' || text.back() == 'f'))
        text.pop_back();
    if (text.size() < 18 || text.size() > 20 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return text;
}

// What the template and a unit's cells of entries with rules (86 to 96) come to in the fields:
// every entry's text, and the errors the rules raised, by entry.
struct Rule_Outcome {
    std::array<std::string, entry_count> texts;
    std::vector<std::pair<int, std::string>> errors;
};

// The template's texts assigned as its load assigns them.
void load_template_texts(Unit_Form& form, const Template_Texts& texts) {
    for (int n = first_entry; n <= last_entry; ++n)
        form.model().assign(n, texts[static_cast<std::size_t>(n - first_entry)]);
}

class Units_Builder {
public:
    Units_Builder(const Station_Template& source, std::string units_name)
        : m_template(source), m_units_name(std::move(units_name)), m_sendable(m_no_errors) {}

    Station_Units build(std::string_view units_text) {
        const Csv_Table table = read_csv(units_text);
        if (table.rows.size() > station_units_limit + 1) {
            m_result.problems.push_back(
                m_units_name + ": " + std::to_string(table.rows.size() - 1) +
                " units, more than the " + std::to_string(station_units_limit) +
                " one batch takes: split them into batches of at most " +
                std::to_string(station_units_limit));
            return std::move(m_result);
        }
        for (const Csv_Problem& problem : table.problems)
            add(problem.line, problem.column, 0, problem.text);
        if (table.rows.empty())
            m_result.problems.push_back(m_units_name + ": no header line (unit,81,...,96)");
        else {
            read_header(table.rows.front());
            load_template();
            for (std::size_t i = 1; i < table.rows.size(); ++i)
                build_unit(table.rows[i]);
        }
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

    // An unknown or repeated column is told, and its cells are left out of the units, whose
    // other cells are still checked: every problem of the file is listed at once.
    void read_header(const Csv_Row& header) {
        std::set<int> seen;
        for (const Csv_Cell& cell : header.cells) {
            const std::string name = trimmed(cell.text);
            auto entry = column_entry(name);
            if (!entry)
                add(cell.line, cell.column, 0,
                    "unknown column " + in_quotes(name) +
                        ": the columns are unit, iccid and 81 to 96");
            else if (!seen.insert(*entry).second) {
                add(cell.line, cell.column, 0, "the column " + in_quotes(name) + " comes twice");
                entry.reset();
            }
            m_columns.push_back(entry.value_or(-1));
            if (entry == 0)
                m_name_column = static_cast<int>(m_columns.size());
        }
        if (m_name_column == 0)
            add(header.line, 0, 0, "no column \"unit\" for the units' names");
    }

    // The template alone, loaded once, so that its own troubles are told once. The texts its
    // load assigns are kept: every unit starts from them, and the file is not read again.
    void load_template() {
        Error_Sink_Into_Nothing none;
        Config_Record bare(none); // the texts as the load hands them over, before any rule
        try {
            m_template.load(bare);
        } catch (const Error& e) {
            m_result.problems.push_back(m_template.name + ": " + e.what());
            return;
        }
        auto texts = std::make_shared<Template_Texts>();
        for (int n = first_entry; n <= last_entry; ++n)
            texts->push_back(bare.entry(n));
        Unit_Form form;
        load_template_texts(form, *texts);
        const std::vector<std::string> errors = form.take_errors();
        for (const std::string& error : errors)
            m_result.problems.push_back(m_template.name + ": " + error);
        if (errors.empty())
            m_template_texts = std::move(texts);
    }

    void build_unit(const Csv_Row& row) {
        auto unit = std::make_unique<Station_Unit>();
        unit->line = row.line;
        unit->template_texts = m_template_texts;
        std::map<int, const Csv_Cell*> cells; // by entry, so they are assigned in entry order
        const Csv_Cell* iccid_cell = nullptr;
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const Csv_Cell& cell = row.cells[i];
            if (i >= m_columns.size()) {
                if (!cell.text.empty())
                    add(cell.line, cell.column, 0, "a cell beyond the header's columns");
                continue;
            }
            if (m_columns[i] == 0)
                unit->name = trimmed(cell.text);
            else if (m_columns[i] == iccid_column)
                iccid_cell = &cell;
            else if (m_columns[i] > 0 && !cell.text.empty()) {
                cells[m_columns[i]] = &cell;
                unit->cells.emplace_back(m_columns[i], cell.text);
            }
        }
        std::sort(unit->cells.begin(), unit->cells.end());
        if (m_name_column > 0)
            check_name(*unit, row);
        if (iccid_cell)
            bind_to_sim(*unit, *iccid_cell);
        if (m_template_texts)
            check_configuration(*unit, row, cells);
        else
            for (const auto& [entry, cell] : cells)
                if (auto reason = why_not_typeable(entry, cell->text))
                    add(cell->line, cell->column, entry, *reason);
        m_result.units.push_back(std::move(unit));
    }

    void check_configuration(const Station_Unit& unit, const Csv_Row& row,
                             const std::map<int, const Csv_Cell*>& cells) {
        const Rule_Outcome& outcome = rule_outcome(unit);
        for (const auto& [entry, error] : outcome.errors)
            add(cells.at(entry)->line, cells.at(entry)->column, entry, error);
        for (int n = first_entry; n <= last_entry; ++n) {
            const auto cell = cells.find(n);
            m_sendable.assign(n, cell != cells.end() && n < first_rule_entry
                                     ? cell->second->text
                                     : outcome.texts[static_cast<std::size_t>(n - first_entry)]);
        }
        const auto unsendable = why_record_unsendable(m_sendable);
        if (unsendable)
            add(row.line, 0, 0, *unsendable);
        for (const auto& [entry, cell] : cells) {
            // What the unit gets must be what its line says: a value a rule changes is no typing
            // slip to be programmed quietly. Each cell is told once, the strongest reason first.
            const std::string& becomes =
                outcome.texts[static_cast<std::size_t>(entry - first_entry)];
            const int this_entry = entry; // a lambda may not capture a structured binding
            const bool told =
                std::any_of(outcome.errors.begin(), outcome.errors.end(),
                            [&](const auto& error) { return error.first == this_entry; });
            if (told || (unsendable && names_entry(*unsendable, entry)))
                continue;
            if (entry >= first_rule_entry && becomes != cell->text)
                add(cell->line, cell->column, entry,
                    in_quotes(cell->text) + " becomes " + in_quotes(becomes) +
                        " by the entry's rules");
            else if (auto reason = why_not_typeable(entry, cell->text))
                add(cell->line, cell->column, entry, *reason);
        }
    }

    // Entries without a rule (81 to 85) change nothing but their own text, so what the rules make
    // of a unit depends on its cells of 86 to 96 alone: units that share them share the work.
    const Rule_Outcome& rule_outcome(const Station_Unit& unit) {
        std::string key;
        for (const auto& [entry, text] : unit.cells)
            if (entry >= first_rule_entry)
                key += std::to_string(entry) + ":" + std::to_string(text.size()) + ":" + text;
        if (auto found = m_outcomes.find(key); found != m_outcomes.end())
            return found->second;
        // A file whose every unit has rule values of its own must not keep them all.
        if (m_outcomes.size() >= 1024)
            m_outcomes.clear();
        Rule_Outcome outcome;
        Unit_Form form;
        load_template_texts(form, *m_template_texts);
        form.take_errors();
        for (const auto& [entry, text] : unit.cells) {
            if (entry < first_rule_entry)
                continue;
            form.model().assign(entry, text);
            for (std::string& error : form.take_errors())
                outcome.errors.emplace_back(entry, std::move(error));
        }
        for (int n = first_entry; n <= last_entry; ++n)
            outcome.texts[static_cast<std::size_t>(n - first_entry)] = form.model().entry(n);
        return m_outcomes.emplace(std::move(key), std::move(outcome)).first->second;
    }

    static bool names_entry(const std::string& reason, int entry) {
        return reason.starts_with("Entry " + std::to_string(entry) + " ");
    }

    void check_name(const Station_Unit& unit, const Csv_Row& row) {
        if (unit.name.empty()) {
            add(row.line, m_name_column, 0, "the unit has no name");
            return;
        }
        if (auto reason = why_no_unit_name(unit.name)) {
            add(row.line, m_name_column, 0, *reason);
            return;
        }
        if (auto first = m_names.find(unit.name); first != m_names.end()) {
            add(row.line, m_name_column, 0,
                "the unit " + in_quotes(unit.name) + " is already on line " +
                    std::to_string(first->second));
            return;
        }
        m_names.emplace(unit.name, row.line);
    }

    // A unit bound to a SIM goes to that SIM alone, and no other unit may go to it.
    void bind_to_sim(Station_Unit& unit, const Csv_Cell& cell) {
        const std::string text = trimmed(cell.text);
        if (text.empty())
            return;
        const auto iccid = iccid_of_cell(text);
        if (!iccid) {
            add(cell.line, cell.column, 0,
                in_quotes(text) + " is no ICCID: 18 to 20 digits, the last of them maybe "
                                  "followed by an F");
            return;
        }
        if (auto first = m_iccids.find(*iccid); first != m_iccids.end()) {
            add(cell.line, cell.column, 0,
                "the SIM " + *iccid + " is already bound to the unit on line " +
                    std::to_string(first->second));
            return;
        }
        m_iccids.emplace(*iccid, cell.line);
        unit.iccid = *iccid;
    }

    static constexpr int first_rule_entry = 86;

    struct Error_Sink_Into_Nothing final : Error_Sink {
        void show_error(const std::string&) override {}
    };

    const Station_Template& m_template;
    std::string m_units_name;
    std::vector<int> m_columns; // each column's entry, 0 for the name, -1 for none (column_entry)
    int m_name_column = 0;      // from 1; 0 when there is none
    std::shared_ptr<const Template_Texts> m_template_texts; // null while the template has problems
    std::unordered_map<std::string, int> m_names;  // the units named so far, and their lines
    std::unordered_map<std::string, int> m_iccids; // the SIMs bound so far, and their lines
    std::unordered_map<std::string, Rule_Outcome> m_outcomes;
    Error_Sink_Into_Nothing m_no_errors;
    Config_Record m_sendable; // a unit's texts, as Write SIM would check them
    Station_Units m_result;
};

} // namespace

std::unique_ptr<Unit_Form> Station_Unit::build_form() const {
    auto form = std::make_unique<Unit_Form>();
    load_template_texts(*form, *template_texts);
    for (const auto& [entry, text] : cells)
        form->model().assign(entry, text);
    form->take_errors();
    return form;
}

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
        if (e.code().value() == EFBIG)
            return {{},
                    {units_file.string() + ": larger than " +
                     std::to_string(units_file_limit / 1024 / 1024) +
                     " MiB, which no batch needs: one batch takes at most " +
                     std::to_string(station_units_limit) + " units"}};
        return {{}, {units_file.string() + ": " + io_error_text(e.code().value(), units_file)}};
    }
    return build_station_units(source, units_file.string(), text);
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/main_form_model.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

// The fields of one configuration with the errors their rules raised, kept apart from any window.
class Unit_Form final : private Error_Sink, private Beeper {
public:
    Unit_Form() : m_model(*this, *this) { m_model.run_start_up_rules(); }

    Main_Form_Model& model() { return m_model; }
    const Main_Form_Model& model() const { return m_model; }
    // The errors raised since the last call, and none kept.
    std::vector<std::string> take_errors() { return std::exchange(m_errors, {}); }

private:
    void show_error(const std::string& message) override { m_errors.push_back(message); }
    void beep() override {}

    std::vector<std::string> m_errors;
    Main_Form_Model m_model;
};

// The texts a template's load assigns to entries 81 to 96, in entry order.
using Template_Texts = std::vector<std::string>;

// One unit of a batch: its name, its line in the units file and its cells. A batch of many units
// keeps no window's fields for each: the unit's configuration is built when it is needed.
struct Station_Unit {
    std::string name;
    int line = 0;
    std::vector<std::pair<int, std::string>> cells; // (entry, text), in entry order
    // The one SIM the unit goes to, by its ICCID (digits, without a padding F); empty: any SIM.
    std::string iccid;
    std::shared_ptr<const Template_Texts> template_texts;

    // The unit's configuration: the template loaded into the fields as a load does, then the
    // unit's cells assigned in entry order, each entry's rule running, as when it was checked.
    std::unique_ptr<Unit_Form> build_form() const;
};

// Every unit of a batch, or why there is none.
struct Station_Units {
    std::vector<std::unique_ptr<Station_Unit>> units;
    // "units.csv line 4, column 3 (entry 82): ...", one a problem, in file order.
    std::vector<std::string> problems;
};

// The most units one batch takes; a units file with more is refused with this number named.
inline constexpr std::size_t station_units_limit = 100000;

// The units file's first line names its columns: "unit" (the unit's name: required, unique, not
// empty, UTF-8 without control characters) and any of "81" to "96" (that entry's text for the
// unit, as the entry's field could hold it typed; an empty cell keeps the template's) and "iccid"
// (the one SIM the unit goes to: 18 to 20 digits, the last maybe followed by a padding F; no two
// units name the same SIM; an empty cell lets the unit go to any SIM). Everything
// is built and checked before a phone is touched: a unit whose cell the field could not hold, or
// an entry's rule rewrites or refuses, whose record cannot be sent as Write SIM checks it, a
// duplicate or bad name, an unknown column, a template that cannot be loaded: each is a problem,
// all of them are listed, and one problem leaves no unit.
Station_Units build_station_units(const std::filesystem::path& template_path,
                                  const std::filesystem::path& units_file);

// The template as a load hands it to the fields: a *.sim file, or the texts of a window's
// fields, assigned to entries 81 to 96 in order.
struct Station_Template {
    std::string name; // how a problem names it: the file's path, or "the fields"
    std::function<void(Config_Record&)> load; // a failure is a corvane::Error
};
Station_Template template_file(const std::filesystem::path& file);
Station_Template template_texts(std::string name, std::vector<std::string> texts);

// The same from a template of either kind and the units file.
Station_Units build_station_units(const Station_Template& source,
                                  const std::filesystem::path& units_file);
// The same from a template of either kind and the units file's text, named `units_name` in the
// problems.
Station_Units build_station_units(const Station_Template& source, const std::string& units_name,
                                  std::string_view units_text);

} // namespace corvane

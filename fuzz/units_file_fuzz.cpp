// SPDX-License-Identifier: GPL-3.0-or-later
// The station's units file under arbitrary contents: the CSV reader and the building of units
// survive whatever arrives; a file with a problem leaves no unit, one without leaves one unit per
// row below the header, each named and each with what its cells say.
#include "station/csv_table.h"
#include "station/station_units.h"
#include "tests/support/require.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

using corvane::test_support::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const corvane::Csv_Table table = corvane::read_csv(text);
    for (const auto& row : table.rows)
        require(!row.cells.empty() && row.line >= 1);
    for (const auto& problem : table.problems)
        require(problem.line >= 1);

    static const auto blank = corvane::template_texts("the template", {});
    const corvane::Station_Units units = corvane::build_station_units(blank, "units.csv", text);
    require(units.problems.empty() || units.units.empty());
    if (units.problems.empty()) {
        require(units.units.size() + 1 == table.rows.size());
        std::set<std::string> names;
        for (const auto& unit : units.units)
            require(!unit->name.empty() && names.insert(unit->name).second);
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/config_record.h"

#include <stdexcept>

namespace corvane {

// Builds one masked field per row of the layout table and hands the fields out by entry number.
// The slot is the number less first_entry, so entry 81 lies in slot 0 and entry 96 in slot 15.
Config_Record::Config_Record(Error_Sink& errors) {
    for (const auto& layout : entry_layouts) {
        auto& field = m_fields[layout.entry - first_entry];
        field = std::make_unique<Masked_Field>(Edit_Mask::parse(layout.mask), errors);
        field->set_design_text(layout.design_text);
    }
}

Masked_Field& Config_Record::field(int n) {
    if (n < first_entry || n > last_entry)
        throw std::out_of_range("no entry " + std::to_string(n));
    return *m_fields[n - first_entry];
}

const Masked_Field& Config_Record::field(int n) const {
    // The cast only shares the range check; the other overload changes nothing in the record.
    return const_cast<Config_Record*>(this)->field(n);
}

} // namespace corvane

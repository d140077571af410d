// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/entry_table.h"
#include "model/error.h"
#include "model/masked_field.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace corvane {

// The sixteen entry texts, each the text of its masked field: field and entry are one value.
class Config_Record {
public:
    explicit Config_Record(Error_Sink& errors);

    // The text of entry n (81..96).
    std::string entry(int n) const { return field(n).text(); }
    // A program assignment of entry n: its change rule runs when what the field shows changes,
    // and an error it raises is shown while the caller goes on.
    void assign(int n, std::string_view text) { field(n).assign(text); }

    Masked_Field& field(int n);
    const Masked_Field& field(int n) const;

private:
    std::array<std::unique_ptr<Masked_Field>, entry_count> m_fields;
};

} // namespace corvane

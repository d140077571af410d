// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/sendable_record.h"

#include "link/phonebook_commands.h"
#include "model/entry_table.h"
#include "model/error.h"

namespace corvane {

// Turns a value's first obstacle into message text, length before bytes; the record check prefixes
// the entry number, and the throwing form passes that text on unchanged.
std::optional<std::string> why_unsendable(std::string_view value) {
    if (value.size() > phonebook_number_limit)
        return "it holds " + std::to_string(value.size()) + " characters, more than the " +
               std::to_string(phonebook_number_limit) + " a phonebook number can hold";
    if (auto at = unsendable_byte(value)) {
        // The offset counts from 0, the message from 1: offset 4 reads as character 5.
        std::string where = "its character " + std::to_string(*at + 1) + " is ";
        if (value[*at] == '"')
            return where + "a double quote";
        // Without the cast, a byte above 127 would print as negative where char is signed.
        return where + "the control byte " + std::to_string(static_cast<unsigned char>(value[*at]));
    }
    return std::nullopt;
}

// The text promises that nothing was written, so this must run before the first write.
std::optional<std::string> why_record_unsendable(const Config_Record& record) {
    for (int n = first_entry; n <= last_entry; ++n)
        if (auto reason = why_unsendable(record.entry(n)))
            return "Entry " + std::to_string(n) + " cannot be sent to the phone: " + *reason +
                   "; nothing was written to the SIM";
    return std::nullopt;
}

void check_record_sendable(const Config_Record& record) {
    if (auto reason = why_record_unsendable(record))
        throw Error(*reason);
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/settings_problems.h"

#include "storage/port_setting_values.h"
#include "storage/setting_values.h"
#include "storage/settings_location.h"
#include "storage/settings_update.h"

#include <algorithm>

namespace corvane {

namespace {

struct Read_Key {
    const char* key;
    const char* instead; // what the programs use in place of a value they cannot use
    // What the port or the timer asks of the value beyond what every setting must be.
    std::optional<std::string> (*why_unusable)(std::string_view) = nullptr;
};

const Read_Key read_keys[] = {
    {"Port_Number", "the default \"COM1 3F8h\" is used"},
    {"Parity", "the default \"None\" is used", why_unusable_parity},
    {"Baud_Rate", "the default \"9600\" is used", why_unusable_baud_rate},
    {"Timeout_for_command", "the default 1000 ms is used", why_unusable_answer_limit},
    {"Backup_Before_Write", "the backup before Write SIM and Erase SIM stays off"},
    {"Trace_File", "no trace is written"},
};

// A section's or a key's name with a control byte in it never matches the name it was meant to
// be, so what it holds would go unread without a word.
std::optional<std::string> why_name_unusable(const Ini_Text::Name& name) {
    const auto control = std::find_if(name.name.begin(), name.name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (control == name.name.end())
        return std::nullopt;
    const auto at = name.column + static_cast<std::size_t>(control - name.name.begin()) + 1;
    return "line " + std::to_string(name.line) + " holds the control byte " +
           std::to_string(static_cast<unsigned char>(*control)) + " at character " +
           std::to_string(at) + ", in the name of " +
           (name.section ? "a section: no key of that section is read"
                         : "a key: that key is not read") +
           ", and the defaults serve in their place.";
}

} // namespace

std::vector<std::string> settings_problems(const std::filesystem::path& exe_dir) {
    const Ini_Text ini(settings_file_text(exe_dir));
    const std::string file = settings_file_path(exe_dir).string();
    std::vector<std::string> problems;
    for (const Ini_Text::Name& name : ini.names())
        if (const auto why = why_name_unusable(name))
            problems.push_back(file + ": " + *why);
    for (const Read_Key& read : read_keys) {
        const auto value = ini.value(settings_section, read.key);
        if (!value)
            continue;
        auto why = why_unusable_setting(*value);
        if (!why && read.why_unusable)
            why = read.why_unusable(*value);
        if (why)
            problems.push_back(file + ": " + read.key + " " + *why + "; " + read.instead + ".");
    }
    return problems;
}

} // namespace corvane

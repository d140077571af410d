// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/settings_problems.h"

#include "storage/setting_values.h"
#include "storage/settings_location.h"
#include "storage/settings_update.h"

namespace corvane {

namespace {

struct Read_Key {
    const char* key;
    const char* instead; // what the programs use in place of a value they cannot use
};

constexpr Read_Key read_keys[] = {
    {"Port_Number", "the default \"COM1 3F8h\" is used"},
    {"Parity", "the default \"None\" is used"},
    {"Baud_Rate", "the default \"9600\" is used"},
    {"Timeout_for_command", "the default 1000 ms is used"},
    {"Backup_Before_Write", "the backup before Write SIM and Erase SIM stays off"},
    {"Trace_File", "no trace is written"},
};

} // namespace

std::vector<std::string> settings_problems(const std::filesystem::path& exe_dir) {
    const Ini_Text ini(settings_file_text(exe_dir));
    std::vector<std::string> problems;
    for (const Read_Key& read : read_keys) {
        const auto value = ini.value(settings_section, read.key);
        if (!value)
            continue;
        if (const auto why = why_unusable_setting(*value))
            problems.push_back(settings_file_path(exe_dir).string() + ": " + read.key + " " + *why +
                               "; " + read.instead + ".");
    }
    return problems;
}

} // namespace corvane

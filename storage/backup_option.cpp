// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/backup_option.h"

#include "model/integer_text.h"
#include "storage/setting_values.h"
#include "storage/settings_update.h"

namespace corvane {

namespace {

// Keeps one on/off switch in the settings file: loading reads the key's text as an integer, saving
// sets that key through update_settings_file.
constexpr const char* section = settings_section;
constexpr const char* key = "Backup_Before_Write";

} // namespace

bool Load_Backup_Option(const std::filesystem::path& exe_dir) {
    const auto value = usable_setting(Ini_Text(settings_file_text(exe_dir)), key);
    // Text that does not parse counts as 0, hence off, while 2 gives on.
    return parse_integer(value.value_or("")).value_or(0) != 0;
}

void Save_Backup_Option(bool on, const std::filesystem::path& exe_dir) {
    update_settings_file(exe_dir, [on](Ini_Text& ini) { ini.set(section, key, on ? "1" : "0"); });
}

} // namespace corvane

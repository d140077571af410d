// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/settings_file.h"

#include "model/integer_text.h"
#include "storage/ini_text.h"
#include "storage/setting_values.h"
#include "storage/settings_update.h"

#include <string>

namespace corvane {

namespace {

constexpr const char* section = settings_section;

} // namespace

void Load_Settings(Port_Settings& settings, const std::filesystem::path& exe_dir) {
    const Ini_Text ini(settings_file_text(exe_dir));
    const Port_Settings defaults;
    settings.Port_Number = usable_setting(ini, "Port_Number").value_or(defaults.Port_Number);
    settings.Parity = usable_setting(ini, "Parity").value_or(defaults.Parity);
    settings.Baud_Rate = usable_setting(ini, "Baud_Rate").value_or(defaults.Baud_Rate);
    auto timeout = usable_setting(ini, "Timeout_for_command");
    settings.Timeout_for_command =
        parse_integer(timeout.value_or("")).value_or(defaults.Timeout_for_command);
}

void Save_Settings(const Port_Settings& settings, const std::filesystem::path& exe_dir) {
    update_settings_file(exe_dir, [&settings](Ini_Text& ini) {
        ini.set(section, "Port_Number", settings.Port_Number);
        ini.set(section, "Baud_Rate", settings.Baud_Rate);
        ini.set(section, "Timeout_for_command", std::to_string(settings.Timeout_for_command));
    });
}

} // namespace corvane

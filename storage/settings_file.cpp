// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/settings_file.h"

#include "model/integer_text.h"
#include "storage/ini_text.h"
#include "storage/port_setting_values.h"
#include "storage/setting_values.h"
#include "storage/settings_update.h"

#include <string>

namespace corvane {

namespace {

// Carries the port settings between the INI text and a Port_Settings. Loading reads the text once
// and settles each field by itself, so one bad value costs only that field its default; saving
// hands update_settings_file a function that edits the parsed text key by key.
constexpr const char* section = settings_section;

// The key's value when the port or the timer can use it (see port_setting_values.h).
std::optional<std::string>
port_setting(const Ini_Text& ini, const char* key,
             std::optional<std::string> (*why_unusable)(std::string_view)) {
    // Length and control bytes are judged first, so why_unusable sees only text that passed; its
    // reason is dropped here.
    auto value = usable_setting(ini, key);
    if (value && why_unusable(*value))
        return std::nullopt;
    return value;
}

} // namespace

void Load_Settings(Port_Settings& settings, const std::filesystem::path& exe_dir) {
    const Ini_Text ini(settings_file_text(exe_dir));
    const Port_Settings defaults;
    settings.Port_Number = usable_setting(ini, "Port_Number").value_or(defaults.Port_Number);
    settings.Parity = port_setting(ini, "Parity", why_unusable_parity).value_or(defaults.Parity);
    settings.Baud_Rate =
        port_setting(ini, "Baud_Rate", why_unusable_baud_rate).value_or(defaults.Baud_Rate);
    const auto timeout = port_setting(ini, "Timeout_for_command", why_unusable_answer_limit);
    // Only text that why_unusable_answer_limit accepted reaches str_to_int: "0" or "3600001" gives
    // the default instead.
    settings.Timeout_for_command = timeout ? str_to_int(*timeout) : defaults.Timeout_for_command;
}

void Save_Settings(const Port_Settings& settings, const std::filesystem::path& exe_dir) {
    update_settings_file(exe_dir, [&settings](Ini_Text& ini) {
        ini.set(section, "Port_Number", settings.Port_Number);
        ini.set(section, "Baud_Rate", settings.Baud_Rate);
        ini.set(section, "Timeout_for_command", std::to_string(settings.Timeout_for_command));
    });
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/station_choices.h"

#include "model/error.h"
#include "storage/setting_values.h"
#include "storage/settings_location.h"
#include "storage/settings_update.h"

namespace corvane {

namespace {

// Keeps the station window's last choices in one section of the settings file. Loading parses the
// file's text once and looks up each key in it; saving turns the choices into key and value pairs,
// checks them all, then has update_settings_file set them. The keys are spelled out on both sides,
// so one renamed in only one place would be saved but never read back.
constexpr const char* section = "Station";

std::string text_of(const Ini_Text& ini, const char* key) {
    return usable_setting(ini, key, section).value_or("");
}

} // namespace

Station_Choices Load_Station_Choices(const std::filesystem::path& exe_dir) {
    const Ini_Text ini(settings_file_text(exe_dir));
    Station_Choices choices;
    // Only the text "1" turns this on: "0", "yes" or an absent key all give false.
    choices.from_template_file = text_of(ini, "From_Template_File") == "1";
    choices.template_file = text_of(ini, "Template_File");
    choices.units_file = text_of(ini, "Units_File");
    choices.log_file = text_of(ini, "Log_File");
    choices.ports = text_of(ini, "Ports");
    choices.backup = text_of(ini, "Backup") == "1";
    return choices;
}

// The checks run through every value before the file is touched, so one bad value leaves all six
// keys as they were.
void Save_Station_Choices(const Station_Choices& choices, const std::filesystem::path& exe_dir) {
    const std::pair<const char*, std::string> values[] = {
        {"From_Template_File", choices.from_template_file ? "1" : "0"},
        {"Template_File", choices.template_file},
        {"Units_File", choices.units_file},
        {"Log_File", choices.log_file},
        {"Ports", choices.ports},
        {"Backup", choices.backup ? "1" : "0"},
    };
    // A value the file could not give back as it was is not written at all.
    for (const auto& [key, value] : values)
        if (const auto why = why_unusable_setting(value))
            throw Error(std::string(key) + " cannot be kept in " +
                        settings_file_path(exe_dir).string() + ": it " + *why);
    // The change runs before this call returns, so it may hold the local values by reference.
    update_settings_file(exe_dir, [&](Ini_Text& ini) {
        for (const auto& [key, value] : values)
            ini.set(section, key, value);
    });
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/ini_text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The longest value a key of the settings file may hold. A port name or a file's path comes
// nowhere near it; a longer value is a file damaged or made to harm.
inline constexpr std::size_t setting_value_limit = 1024;

// Why a value of the settings file cannot be used, or nothing when it can: a NUL or any other
// control byte (which would cut a name short where the system takes it, or reach a device or a
// terminal as a command), or more than setting_value_limit bytes. Bytes from 0x80 up are left to
// whoever reads the value: a name in UTF-8 holds them.
std::optional<std::string> why_unusable_setting(std::string_view value);

inline constexpr const char* settings_section = "Settings";

// The value of `key` in the [Settings] section (or `section`), or nothing when the key is absent
// or its value cannot be used: whoever reads a setting then takes its default, so a bad value
// never reaches the port, its lock or a file.
std::optional<std::string> usable_setting(const Ini_Text& ini, std::string_view key,
                                          std::string_view section = settings_section);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/trace_option.h"

#include "storage/setting_values.h"
#include "storage/settings_update.h"

namespace corvane {

// Reads the settings text, looks up the key and screens its value in one chain, so no usable value
// ends as an empty path.
std::filesystem::path Load_Trace_File(const std::filesystem::path& exe_dir) {
    return usable_setting(Ini_Text(settings_file_text(exe_dir)), "Trace_File").value_or("");
}

} // namespace corvane

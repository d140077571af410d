// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/port_handle.h"
#include "model/port_settings.h"

#include <filesystem>

namespace corvane {

// The values the windows share for the whole run: the port settings (the settings file's
// contents, changed by the settings dialog), the serial port, and the program's folder.
struct Program_State {
    Port_Settings settings;
    Port_Handle port;              // only the settings dialog's port handler changes it
    std::filesystem::path Exe_Dir; // ends in a path separator once start-up has set it
};

} // namespace corvane

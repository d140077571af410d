// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/terminal_view.h"
#include "model/config_record.h"

#include <ostream>
#include <string>

namespace corvane {

// `corvane backups`: the backups' paths, newest first, one a line. A folder that cannot be read
// is a corvane::Error.
void list_sim_backups(std::ostream& out);

// Keeps `record` as a backup of what the SIM held; a backup that cannot be written is reported
// on `view` and stops nothing.
void keep_sim_backup(const Config_Record& record, Terminal_View& view);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/terminal_view.h"
#include "link/at_exchange.h"
#include "link/event_pump.h"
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

// Before `command` (write or erase) changes the SIM: reads all sixteen entries into a copy and
// keeps it as a backup. Gives the read's outcome; when that is no OK, `view` has said that
// nothing was changed, and the command must not go on.
Operation_Outcome back_up_before(const std::string& command, At_Exchange& exchange,
                                 Event_Pump& pump, Terminal_View& view);

} // namespace corvane

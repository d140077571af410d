// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/at_exchange.h"
#include "link/event_pump.h"
#include "link/phonebook_operations.h"
#include "model/config_record.h"

namespace corvane {

// Read SIM's command sequence into `copy`, a record apart from the window's fields, as the first
// step of a longer operation (the backup taken before Write SIM or Erase SIM). The view shows the
// reading as Read SIM does, but a read that succeeds leaves the three buttons disabled and gives
// no beep: the operation that follows gives its own. A read that fails ends exactly as a failed
// Read SIM: its status, one beep, the buttons enabled. Gives the read's outcome.
Operation_Outcome read_sim_copy(At_Exchange& exchange, Event_Pump& pump, Config_Record& copy,
                                Operation_View& view);

} // namespace corvane

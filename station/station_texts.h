// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "station/station.h"
#include "station/station_log.h"

#include <optional>
#include <string>

namespace corvane {

// The words a station shows for a SIM event, one line, e.g.
//   ok: unit Alpha on SIM 89990000000000000011
//   failed: unit Bravo on SIM 8999...: The phone refused AT+CPBW=85,"4711" (entry 85): ERROR.
std::string sim_event_text(const Log_Line& line);

// "3 units programmed, 1 failed attempt, 0 SIMs skipped, 1 SIM refused; 9 of 12 units done (6
// before this run), 3 left", and the units bound to a SIM that are not done, with their SIMs.
std::string summary_text(const Station_Summary& summary);

// Why a station cannot take SIMs through `port`, or nothing when it may try: the simulated phone
// inside the program ("DEMO") holds one SIM and has no tray to change it.
std::optional<std::string> why_no_sim_tray(const std::string& port);

// A lane's reason as it is shown after the lane's port: without the port's name where the reason
// begins with it already, as a device's failure does ("/dev/ttyUSB0: No such file or directory").
std::string reason_after_port(const std::string& port, const std::string& reason);

} // namespace corvane

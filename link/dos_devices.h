// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace corvane {

// The COM ports (COM1 to COM256) that Windows knows by name now, "COM1", "COM5", ... in the
// order of their numbers: every one the system's device names hold, whether or not a driver lists
// it with the port class (a redirected port, a port that Wine maps to a device of its host).
std::vector<std::string> com_port_names();

} // namespace corvane

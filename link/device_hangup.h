// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace corvane {

// Whether the device behind an open port has hung up or gone away (its far end closed, the adapter
// unplugged), asked of the open descriptor itself without waiting. A serial layer may report a
// read error for a read that merely found nothing, so such a report is weighed against this.
bool device_hung_up(std::intptr_t handle);

} // namespace corvane

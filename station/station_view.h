// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "station/batch_progress.h"
#include "station/station_log.h"

#include <cstddef>
#include <optional>
#include <string>

namespace corvane {

// A unit's state in a batch.
enum class Unit_State { waiting, writing, verifying, done, failed };

// What a programming station shows while it runs: the command line's lines, or a window's table
// of units, its "what to do next" line and its progress bar. Each lane works in a thread of its
// own; the station hands the view one call at a time, from the lane's thread, so a window passes
// the calls on to its own thread.
class Station_View {
public:
    virtual ~Station_View() = default;
    // `unit`: its index among the units, in file order. `detail`: the ICCID of the SIM it was
    // programmed on (done), why it failed (failed), otherwise empty.
    virtual void unit_changed(std::size_t unit, Unit_State state, const std::string& detail) = 0;
    // What the installer does next at the modem on `port`: "Insert the next SIM", "Remove the
    // SIM: unit Bravo done", ...
    virtual void next_step(const std::string& port, const std::string& text) = 0;
    // The SIM in hand at `port`: the operation running ("Writing", "Reading") and its position,
    // 0 (entry 81) to 15 (entry 96).
    virtual void progress(const std::string& port, const std::string& operation, int position) = 0;
    // A SIM event, once its line is on the disk.
    virtual void sim_logged(const Log_Line& line) = 0;
    // The modem on `port` can take no more SIMs: its port cannot be opened, it went away for
    // good, or it cannot tell SIMs apart.
    virtual void lane_stopped(const std::string& port, const std::string& reason) = 0;
    // The labels file could not be written (`reason` names it); the batch goes on.
    virtual void labels_not_written(const std::string& /*reason*/) {}
    // The whole batch when it starts, before any modem: the units the log has done already, and
    // the unit the next SIM gets that is bound to no unit.
    virtual void batch_started(const Batch_Count&, const std::optional<std::string>& /*next*/) {}
    // The whole batch again, after each SIM event, a modem's stop and a unit to program again.
    virtual void batch_changed(const Batch_Count&) {}
    // The own number of the SIM a unit is done on, this run or an earlier one, when it has one.
    virtual void unit_number(std::size_t /*unit*/, const std::string& /*number*/) {}
};

} // namespace corvane

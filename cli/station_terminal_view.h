// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "station/station.h"
#include "station/station_texts.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

// A station on the command line: one line on standard output for each SIM event, once it is in
// the log, and a line that says what the log held already when a batch is carried on. On a
// terminal also the bell, and a status block on standard error, redrawn in place: a line for each
// modem that says what to do next there or how far the SIM in hand is, and one for the whole
// batch ("37 of 200 done, about 12 min left"). A lane that stops says why on standard error.
class Station_Terminal_View final : public Station_View {
public:
    Station_Terminal_View(std::ostream& out, std::ostream& err, bool terminal, bool several_lanes)
        : m_out(out), m_err(err), m_terminal(terminal), m_several_lanes(several_lanes) {}

    void unit_changed(std::size_t, Unit_State, const std::string&) override {}
    void next_step(const std::string& port, const std::string& text) override;
    void progress(const std::string& port, const std::string& operation, int position) override;
    void sim_logged(const Log_Line& line) override;
    void lane_stopped(const std::string& port, const std::string& reason) override;
    void labels_not_written(const std::string& reason) override;
    void batch_started(const Batch_Count& count, const std::optional<std::string>& next) override;
    void batch_changed(const Batch_Count& count) override;

    // Takes the status block off the terminal, so that what comes next stands in its place.
    void clear_status();

private:
    void set_lane(const std::string& port, const std::string& text);
    void redraw();
    std::string erased() const;
    std::string lane(const std::string& port) const;

    std::ostream& m_out;
    std::ostream& m_err;
    bool m_terminal;
    bool m_several_lanes;
    std::vector<std::pair<std::string, std::string>>
        m_lanes; // each modem's line, first heard first
    std::string m_batch;
    std::size_t m_drawn = 0; // the lines of the block on the terminal now
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "station/station.h"
#include "station/station_texts.h"

#include <ostream>
#include <string>

namespace corvane {

// A station on the command line: one line on standard output for each SIM event, once it is in
// the log; on a terminal also the bell and a status line on standard error that says what to do
// next and how far the SIM in hand is. A lane that stops says why on standard error.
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

    void clear_status();

private:
    void draw(const std::string& port, const std::string& text);
    std::string lane(const std::string& port) const;

    std::ostream& m_out;
    std::ostream& m_err;
    bool m_terminal;
    bool m_several_lanes;
    bool m_drawn = false;
};

} // namespace corvane

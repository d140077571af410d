// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/station_terminal_view.h"

#include "cli/terminal_view.h"
#include "model/escaped_text.h"

namespace corvane {

std::string Station_Terminal_View::lane(const std::string& port) const {
    return m_several_lanes ? port + ": " : std::string();
}

void Station_Terminal_View::next_step(const std::string& port, const std::string& text) {
    draw(port, text);
}

void Station_Terminal_View::progress(const std::string& port, const std::string& operation,
                                     int position) {
    draw(port, operation + "  entry " + std::to_string(81 + position) + " of 81..96");
}

void Station_Terminal_View::sim_logged(const Log_Line& line) {
    clear_status();
    m_out << lane(line.port) << sim_event_text(line) << std::endl;
    if (m_terminal)
        m_err << '\a' << std::flush;
}

void Station_Terminal_View::labels_not_written(const std::string& reason) {
    clear_status();
    m_err << escaped_text("Labels not written: " + reason) << std::endl;
}

void Station_Terminal_View::lane_stopped(const std::string& port, const std::string& reason) {
    clear_status();
    // As the other commands show a failure: a remedy or the evidence on lines of their own.
    Terminal_View(m_err, false).show_error(port + ": " + reason);
    m_err << std::flush;
}

void Station_Terminal_View::draw(const std::string& port, const std::string& text) {
    if (!m_terminal)
        return;
    m_err << "\r\033[K" << escaped_text(lane(port) + text) << std::flush;
    m_drawn = true;
}

void Station_Terminal_View::clear_status() {
    if (m_drawn)
        m_err << "\r\033[K" << std::flush;
    m_drawn = false;
}

} // namespace corvane

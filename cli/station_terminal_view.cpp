// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/station_terminal_view.h"

#include "cli/terminal_view.h"
#include "model/escaped_text.h"

#include <algorithm>

namespace corvane {

std::string Station_Terminal_View::lane(const std::string& port) const {
    return m_several_lanes ? port + ": " : std::string();
}

void Station_Terminal_View::next_step(const std::string& port, const std::string& text) {
    set_lane(port, text);
}

void Station_Terminal_View::progress(const std::string& port, const std::string& operation,
                                     int position) {
    set_lane(port, operation + "  entry " + std::to_string(81 + position) + " of 81..96");
}

void Station_Terminal_View::sim_logged(const Log_Line& line) {
    clear_status();
    m_out << lane(line.port) << sim_event_text(line) << std::endl;
    if (m_terminal)
        m_err << '\a' << std::flush;
    redraw();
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
    set_lane(port, "takes no more SIMs");
}

void Station_Terminal_View::batch_started(const Batch_Count& count,
                                          const std::optional<std::string>& next) {
    if (count.done > 0) {
        clear_status();
        m_out << escaped_text(std::to_string(count.done) + " of " + std::to_string(count.total) +
                              " done before" + (next ? "; next: " + *next : std::string()))
              << std::endl;
    }
    batch_changed(count);
}

void Station_Terminal_View::batch_changed(const Batch_Count& count) {
    m_batch = batch_count_text(count);
    redraw();
}

void Station_Terminal_View::set_lane(const std::string& port, const std::string& text) {
    const auto found = std::find_if(m_lanes.begin(), m_lanes.end(),
                                    [&](const auto& lane) { return lane.first == port; });
    if (found == m_lanes.end())
        m_lanes.emplace_back(port, text);
    else
        found->second = text;
    redraw();
}

// From the block's last line, where the cursor stays: back to its first line, and all of it gone.
std::string Station_Terminal_View::erased() const {
    if (m_drawn == 0)
        return {};
    return "\r" + (m_drawn > 1 ? "\033[" + std::to_string(m_drawn - 1) + "A" : std::string()) +
           "\033[J";
}

void Station_Terminal_View::redraw() {
    if (!m_terminal)
        return;
    std::vector<std::string> lines;
    for (const auto& [port, text] : m_lanes)
        lines.push_back(lane(port) + text);
    if (!m_batch.empty())
        lines.push_back(m_batch);
    // A line wider than the terminal is cut rather than wrapped, so that the block stays as many
    // rows high as it has lines and the next redraw finds its first one.
    std::string text = erased() + "\033[?7l";
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\n") + escaped_text(lines[i]);
    m_err << text << "\033[?7h" << std::flush;
    m_drawn = lines.size();
}

void Station_Terminal_View::clear_status() {
    if (m_drawn > 0)
        m_err << erased() << std::flush;
    m_drawn = 0;
}

} // namespace corvane

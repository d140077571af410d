#include "cli/station_terminal_view.h"

#include "cli/terminal_view.h"
#include "model/escaped_text.h"

namespace corvane {

namespace {

std::string counted(int count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::string sim_event_text(const Log_Line& line) {
    const std::string sim = "SIM " + (line.iccid.empty() ? "(no ICCID)" : line.iccid);
    std::string text = result_word(line.result) + ": ";
    switch (line.result) {
    case Sim_Result::ok:
    case Sim_Result::failed:
        text += "unit " + line.unit + " on " + sim;
        break;
    case Sim_Result::skipped:
        text += sim + " holds unit " + line.unit + " already";
        break;
    case Sim_Result::refused:
        text += sim + " asks for its PIN";
        break;
    }
    if (!line.detail.empty() && line.result != Sim_Result::skipped)
        text += ": " + line.detail;
    // A name or a phone's answer may hold any byte: each event stays one line.
    return escaped_text(text);
}

std::string summary_text(const Station_Summary& summary) {
    return counted(summary.programmed, "unit programmed", "units programmed") + ", " +
           counted(summary.failed, "failed attempt", "failed attempts") + ", " +
           counted(summary.skipped, "SIM skipped", "SIMs skipped") + ", " +
           counted(summary.refused, "SIM refused", "SIMs refused");
}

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

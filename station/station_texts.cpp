// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_texts.h"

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
           counted(summary.refused, "SIM refused", "SIMs refused") +
           (summary.every_unit_done
                ? std::string()
                : "; " + counted(static_cast<int>(summary.units_left), "unit", "units") + " left");
}

std::optional<std::string> why_no_sim_tray(const std::string& port) {
    if (port != "DEMO")
        return std::nullopt;
    return "DEMO: the simulated phone inside the program holds one SIM and has no tray to change "
           "it, so a station cannot program a batch with it; name the port of a modem";
}

std::string reason_after_port(const std::string& port, const std::string& reason) {
    const std::string named = port + ": ";
    return reason.starts_with(named) ? reason.substr(named.size()) : reason;
}

} // namespace corvane

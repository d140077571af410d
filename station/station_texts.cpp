// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_texts.h"

#include "model/escaped_text.h"

namespace corvane {

namespace {

// Only exactly 1 takes the singular, so zero reads as "0 SIMs skipped".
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
        text += sim;
        break;
    }
    // A skipped line's detail is left out of the shown text, though Station_Log::append still
    // writes it to the log.
    if (!line.detail.empty() && line.result != Sim_Result::skipped)
        text += ": " + line.detail;
    // A name or a phone's answer may hold any byte: each event stays one line.
    return escaped_text(text);
}

// The done count is derived as total minus left: with 12 units and 3 left it reads "9 of 12 units
// done". It therefore includes units finished before this run, which the parenthesis then tells
// apart.
std::string summary_text(const Station_Summary& summary) {
    std::string text = counted(summary.programmed, "unit programmed", "units programmed") + ", " +
                       counted(summary.failed, "failed attempt", "failed attempts") + ", " +
                       counted(summary.skipped, "SIM skipped", "SIMs skipped") + ", " +
                       counted(summary.refused, "SIM refused", "SIMs refused") + "; " +
                       std::to_string(summary.units_total - summary.units_left) + " of " +
                       counted(static_cast<int>(summary.units_total), "unit", "units") + " done";
    if (summary.done_before > 0)
        text += " (" + std::to_string(summary.done_before) + " before this run)";
    if (summary.units_left > 0)
        text += ", " + std::to_string(summary.units_left) + " left";
    // Up to here the text is made of numbers and fixed words, so it needs no escaping; the unit
    // names added below do.
    if (summary.bound_left.empty())
        return text;
    // A batch may be large: the first few name the kind of SIM that is missing.
    constexpr std::size_t named = 10;
    text += "; bound to a SIM and not done: ";
    for (std::size_t i = 0; i < summary.bound_left.size() && i < named; ++i)
        text += (i == 0 ? "" : ", ") + summary.bound_left[i].name + " (SIM " +
                summary.bound_left[i].iccid + ")";
    // With 12 bound units left, ten are named and the text ends in "and 2 more"; with exactly ten
    // nothing is added.
    if (summary.bound_left.size() > named)
        text += " and " + std::to_string(summary.bound_left.size() - named) + " more";
    return escaped_text(text);
}

std::optional<std::string> why_no_sim_tray(const std::string& port) {
    // The comparison is exact, so any other spelling, lower case included, counts as a port to
    // try.
    if (port != "DEMO")
        return std::nullopt;
    return "DEMO: the simulated phone inside the program holds one SIM and has no tray to change "
           "it, so a station cannot program a batch with it; name the port of a modem";
}

std::string reason_after_port(const std::string& port, const std::string& reason) {
    // The colon and blank belong to the prefix, so port COM1 does not cut into a reason that
    // begins with "COM10: ". Only one leading occurrence is removed.
    const std::string named = port + ": ";
    return reason.starts_with(named) ? reason.substr(named.size()) : reason;
}

} // namespace corvane

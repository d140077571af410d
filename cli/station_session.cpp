// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/station_session.h"

#include "cli/station_terminal_view.h"
#include "link/ending_signals.h"
#include "link/port_names.h"
#include "model/escaped_text.h"
#include "station/batch_pin.h"
#include "station/station.h"
#include "station/station_labels.h"
#include "station/station_texts.h"
#include "storage/settings_file.h"
#include "storage/settings_problems.h"

#include <QGuiApplication>

#include <memory>

#include <algorithm>

namespace corvane {

namespace {

// Runs a station batch from the command line. Settings come from the settings file with the
// command line's values on top; then ports, PIN, units, --again names and log are checked in turn,
// and a failure returns an exit code before the station is built. The station then runs with a
// terminal view until it is done, stuck or stopped by a signal, and its summary decides the exit
// code.
Station_Settings station_settings(const Command_Line& line, const std::filesystem::path& exe_dir) {
    Station_Settings settings;
    // The file is loaded first so that the options after it override its values.
    Load_Settings(settings.port_settings, exe_dir);
    if (line.baud)
        settings.port_settings.Baud_Rate = *line.baud;
    if (line.timeout)
        settings.port_settings.Timeout_for_command = *line.timeout;
    settings.ports = line.ports;
    // Without --port the station gets one lane, on the port from the settings file.
    if (settings.ports.empty())
        settings.ports.push_back(port_name_from_text(settings.port_settings.Port_Number));
    settings.backup = line.backup;
    return settings;
}

} // namespace

std::unique_ptr<QCoreApplication> station_application(const Command_Line& line, int& argc,
                                                      char** argv) {
    // A graphical application is made only for a station with labels; the other cases need no
    // fonts.
    if (line.command != "station" || !line.labels)
        return std::make_unique<QCoreApplication>(argc, argv);
#ifndef _WIN32
    // Labels need fonts, and fonts a graphical platform; the offscreen one needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    return std::make_unique<QGuiApplication>(argc, argv);
}

Exit_Code run_station(const Command_Line& line, const std::filesystem::path& exe_dir,
                      std::ostream& out, std::ostream& err, bool terminal) {
    Station_Settings settings = station_settings(line, exe_dir);
    for (const std::string& port : settings.ports)
        if (auto why = why_no_sim_tray(port)) {
            err << *why << " with --port.\n";
            return Exit_Code::usage_error;
        }
    // The PIN is read before anything is sent, and never shown.
    if (line.pin_file) {
        try {
            settings.pin = read_batch_pin(*line.pin_file);
        } catch (const Error& e) {
            err << escaped_text(e.what()) << "\nNothing was sent.\n";
            return Exit_Code::file_error;
        }
        // Set only along with a PIN: --pin-off without --pin-file was refused when the line was
        // parsed.
        settings.pin_off = line.pin_off;
    }
    // Both files are known to be set, as parse_command_line refuses a station without them.
    Station_Units units = build_station_units(*line.file, *line.units);
    if (!units.problems.empty()) {
        for (const std::string& problem : units.problems)
            err << escaped_text(problem) << '\n';
        err << "Nothing was sent: correct the units file (or the template) and start again.\n";
        return Exit_Code::file_error;
    }
    // Checked while `units` is still whole, as it is moved into the station further down.
    for (const std::string& name : line.again)
        if (std::none_of(units.units.begin(), units.units.end(),
                         [&](const auto& unit) { return unit->name == name; })) {
            err << "--again " << escaped_text(name) << ": " << escaped_text(*line.units)
                << " has no unit of that name. Nothing was sent.\n";
            return Exit_Code::usage_error;
        }
    // An optional, so that the log can be opened inside the try block and still be there for the
    // station after it.
    std::optional<Station_Log> log;
    try {
        const std::filesystem::path log_file =
            line.log ? std::filesystem::path(*line.log) : default_log_path(*line.units);
        // Opened before the labels are read from it, since opening may change the file.
        log.emplace(log_file);
        // The log as it is now, its number column added when it had none.
        if (line.labels)
            settings.labels = std::make_shared<Station_Labels>(*line.labels, line.label_size,
                                                               read_log_labels(log_file));
    } catch (const Error& e) {
        err << escaped_text(e.what()) << '\n';
        return Exit_Code::file_error;
    }
    for (const std::string& problem : settings_problems(exe_dir))
        err << escaped_text(problem) << '\n';
    Station_Terminal_View view(out, err, terminal, settings.ports.size() > 1);
    Port_Opener ports;
    Station station(std::move(units), *log, view, ports, settings);
    // Must come before run, so that these units are marked when the lanes start.
    for (const std::string& name : line.again)
        station.program_again(name);
    Station_Summary summary;
    {
        // Stopped, the lanes finish the entry in hand and log it, and the summary is told.
        const Ending_Signals ending([&](int signal) { station.request_stop(signal); });
        // The inner block limits the signal handling to the run: `ending` is gone before the
        // summary is printed and before end_by_signal is called.
        summary = station.run();
    }
    // Takes the status block away first, or the summary would be mixed up with it.
    view.clear_status();
    out << summary_text(summary) << std::endl;
    if (summary.stop_signal != 0)
        end_by_signal(summary.stop_signal);
    // Stale labels change the exit code only when the whole batch is done; otherwise the reason
    // the batch ended short decides it below.
    if (!summary.labels_problem.empty()) {
        err << "The labels are not up to date: " << escaped_text(summary.labels_problem) << '\n';
        if (summary.every_unit_done)
            return Exit_Code::file_error;
    }
    if (summary.every_unit_done)
        return Exit_Code::ok;
    // One lane that failed for another reason than the phone's refusal is enough for a connection
    // error, even if other lanes were refused.
    for (const auto& failure : summary.lane_failures)
        if (!failure.phone_said_no)
            return Exit_Code::connection_error;
    // Reached with units left over. Any failures listed are refusals by the phone, which gives a
    // phone error; with none listed it is reported as a connection error.
    return summary.lane_failures.empty() ? Exit_Code::connection_error : Exit_Code::phone_error;
}

} // namespace corvane

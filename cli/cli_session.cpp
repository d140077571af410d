// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_session.h"

#include "cli/cli_backups.h"
#include "cli/configuration_text.h"
#include "cli/station_session.h"
#include "cli/terminal_view.h"
#include "demo_port/demo_line.h"
#include "link/comm_functions.h"
#include "link/ending_signals.h"
#include "link/exchange_trace.h"
#include "link/port_names.h"
#include "link/port_opener.h"
#include "link/sendable_record.h"
#include "model/main_form_model.h"
#include "session/exit_code.h"
#include "session/sim_session.h"
#include "storage/config_file.h"
#include "storage/settings_file.h"
#include "storage/settings_location.h"
#include "storage/settings_problems.h"
#include "storage/trace_file.h"

#include <memory>

namespace corvane {

namespace {

// The form model as the window has it after start-up, optionally loaded from a file.
struct Form {
    explicit Form(Terminal_View& view) : model(view, view) { model.run_start_up_rules(); }
    Main_Form_Model model;
};

class Session {
public:
    Session(const Command_Line& line, const std::filesystem::path& exe_dir, std::ostream& out,
            std::ostream& err, bool show_progress)
        : m_line(line), m_exe_dir(exe_dir), m_out(out), m_view(err, show_progress) {
        provide_demo_port(m_ports, m_demo_phone);
    }

    Exit_Code run() {
        try {
            if (m_line.command == "describe")
                return describe();
            if (m_line.command == "backups") {
                list_sim_backups(m_out);
                return Exit_Code::ok;
            }
            return phone_command();
        } catch (const Error& e) {
            m_view.show_error(e.what());
            return Exit_Code::file_error;
        }
    }

private:
    // On a command line several files may be in play: an error of the *.sim file names it.
    void load(Config_Record& record) {
        try {
            if (auto notice = load_config_file(record, *m_line.file))
                m_view.show_error(*notice);
        } catch (const Error& e) {
            throw Error(*m_line.file + ": " + e.what());
        }
    }
    void save(const Config_Record& record) {
        try {
            if (auto notice = save_config_file(record, *m_line.file))
                m_view.show_error(*notice);
        } catch (const Error& e) {
            throw Error(*m_line.file + ": " + e.what());
        }
    }

    Exit_Code describe() {
        Form form(m_view);
        if (m_line.file)
            load(form.model.record());
        m_out << describe_configuration(form.model);
        return Exit_Code::ok;
    }

    Port_Settings settings() {
        Port_Settings settings;
        Load_Settings(settings, m_exe_dir);
        for (const std::string& problem : settings_problems(m_exe_dir))
            m_view.show_error(problem);
        if (m_line.baud)
            settings.Baud_Rate = *m_line.baud;
        if (m_line.timeout)
            settings.Timeout_for_command = *m_line.timeout;
        return settings;
    }

    // The files a trace must never be written over: the port, the *.sim file, the settings.
    std::vector<Kept_File> kept_files(const Port_Settings& settings) const {
        const std::string port_name =
            m_line.port ? *m_line.port : port_name_from_text(settings.Port_Number);
        std::vector<Kept_File> kept{{settings_file_path(m_exe_dir), "the settings file"}};
        if (!m_ports.provides(port_name) && !why_no_port_name(port_name))
            kept.push_back({device_for_port_name(port_name), "the port"});
        if (m_line.file)
            kept.push_back({*m_line.file, "the configuration file"});
        return kept;
    }

    Exit_Code phone_command() {
        const Sim_Job job = *sim_job_named(m_line.command);
        // The file is loaded and checked before the phone is touched: a file error or an entry
        // that cannot be sent costs no SIM write.
        Form form(m_view);
        std::unique_ptr<Form> expected;
        if (job == Sim_Job::write) {
            load(form.model.record());
            check_record_sendable(form.model.record());
        }
        if (job == Sim_Job::verify) {
            expected = std::make_unique<Form>(m_view);
            load(expected->model.record());
        }

        const Port_Settings port_settings = settings();
        // So is the trace: a session that cannot be recorded is not started.
        std::unique_ptr<Trace_File> trace_file;
        std::unique_ptr<Exchange_Trace> trace;
        if (m_line.trace) {
            trace_file = std::make_unique<Trace_File>(*m_line.trace, kept_files(port_settings));
            trace = std::make_unique<Exchange_Trace>(trace_file->stream());
            m_ports.trace_through(trace.get());
        }

        Port_Handle port;
        // Stopped while it holds the port, the run lets the port go, so that no lock file stays
        // to shut other programs out, and leaves the rest undone.
        const Ending_Signals ending([&](int signal) {
            Close_Port(port);
            m_view.clear_progress();
            m_out.flush();
            end_by_signal(signal);
        });
        port = open_session_port(m_ports, port_name(port_settings), port_settings);
        if (!port.is_open())
            return report(port_not_open(operation_of(job), port), job);

        Sim_Session session(port, port_settings, m_view);
        session.set_log(trace.get());
        const Operation_Outcome outcome = run_job(session, job, form, expected.get());
        if (outcome.ok() && (job == Sim_Job::read || job == Sim_Job::verify))
            keep_sim_backup(form.model.record(), m_view);
        if (outcome.ok() && job == Sim_Job::read)
            save(form.model.record());
        const Exit_Code code = report(outcome, job);
        Close_Port(port);
        if (trace && !trace->written())
            m_view.show_error("The trace file " + *m_line.trace + " could not be written in full");
        return code;
    }

    Operation_Outcome run_job(Sim_Session& session, Sim_Job job, Form& form, Form* expected) {
        if (m_line.backup && job != Sim_Job::read && job != Sim_Job::verify) {
            std::optional<std::string> not_kept;
            const Operation_Outcome read = session.back_up(job, m_view, not_kept);
            if (!read.ok()) {
                // A failed read is the result: the SIM stays as it was.
                m_view.clear_progress();
                m_view.show_error(backup_read_failed_text(job) + ".");
                return read;
            }
            if (not_kept)
                m_view.show_error(*not_kept);
        }
        switch (job) {
        case Sim_Job::read:
            break;
        case Sim_Job::write:
            return session.write(form.model.record());
        case Sim_Job::erase:
            return session.erase();
        case Sim_Job::verify:
            return session.verify(expected->model, form.model);
        }
        return session.read(form.model.record());
    }

    // --port is taken exactly as given; the settings file holds the window's port text.
    std::string port_name(const Port_Settings& settings) const {
        return m_line.port ? *m_line.port : port_name_from_text(settings.Port_Number);
    }

    // The outcome's reason on standard error, and its status text as the last line of output. A
    // verify tells what differs, or that nothing does.
    Exit_Code report(const Operation_Outcome& outcome, Sim_Job job) {
        m_view.clear_progress();
        if (!outcome.reason.empty())
            m_view.show_error(outcome.reason);
        if (outcome.ok() && job == Sim_Job::verify)
            m_out << "SIM matches\n";
        else {
            for (const std::string& line : outcome.differences)
                m_out << line << '\n';
            m_out << status_text(outcome) << '\n';
        }
        return exit_code_of(outcome);
    }

    const Command_Line& m_line;
    const std::filesystem::path m_exe_dir;
    Demo_Phone m_demo_phone;
    Port_Opener m_ports;
    std::ostream& m_out;
    Terminal_View m_view;
};

} // namespace

Exit_Code run_command(const Command_Line& line, const std::filesystem::path& exe_dir,
                      std::ostream& out, std::ostream& err, bool show_progress) {
    if (line.command == "station")
        return run_station(line, exe_dir, out, err, show_progress);
    return Session(line, exe_dir, out, err, show_progress).run();
}

} // namespace corvane

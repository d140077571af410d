#include "cli/cli_session.h"

#include "cli/cli_backups.h"
#include "cli/configuration_text.h"
#include "cli/terminal_view.h"
#include "cli/tracing_line.h"
#include "demo_port/demo_line.h"
#include "link/comm_functions.h"
#include "link/ending_signals.h"
#include "link/port_opener.h"
#include "link/qt_event_pump.h"
#include "link/qt_phone_link.h"
#include "link/sendable_record.h"
#include "model/configuration_comparison.h"
#include "model/main_form_model.h"
#include "storage/config_file.h"
#include "storage/settings_file.h"

#include <fstream>
#include <memory>

namespace corvane {

namespace {

Exit_Code exit_code_of(const std::string& status) {
    if (status == "Phone error")
        return Exit_Code::phone_error;
    if (status == "Connection error")
        return Exit_Code::connection_error;
    return Exit_Code::ok;
}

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
    Exit_Code describe() {
        Form form(m_view);
        if (m_line.file)
            load_config_file(form.model.record(), *m_line.file);
        m_out << describe_configuration(form.model);
        return Exit_Code::ok;
    }

    Port_Settings settings() const {
        Port_Settings settings;
        Load_Settings(settings, m_exe_dir);
        if (m_line.baud)
            settings.Baud_Rate = *m_line.baud;
        if (m_line.timeout)
            settings.Timeout_for_command = *m_line.timeout;
        return settings;
    }

    // --port is taken exactly as given; the settings file holds the window's port text.
    Port_Handle open_port(const Port_Settings& settings) const {
        if (m_line.port)
            return m_ports.Open_Port(*m_line.port, settings.Baud_Rate, settings.Parity);
        return m_ports.open_configured_port(settings);
    }

    Exit_Code connection_failed(const std::string& reason) {
        m_view.show_error(reason);
        m_out << "Connection error\n";
        return Exit_Code::connection_error;
    }

    Exit_Code phone_command() {
        // The file is loaded and checked before the phone is touched: a file error or an entry
        // that cannot be sent costs no SIM write.
        Form form(m_view);
        std::unique_ptr<Form> expected;
        if (m_line.command == "write") {
            load_config_file(form.model.record(), *m_line.file);
            check_record_sendable(form.model.record());
        }
        if (m_line.command == "verify") {
            expected = std::make_unique<Form>(m_view);
            load_config_file(expected->model.record(), *m_line.file);
        }

        // So is the trace: a session that cannot be recorded is not started.
        std::ofstream trace_file;
        if (m_line.trace) {
            trace_file.open(*m_line.trace, std::ios::binary | std::ios::trunc);
            if (!trace_file)
                throw Error("Cannot write the trace file " + *m_line.trace);
        }

        const Port_Settings port_settings = settings();
        Port_Handle port;
        Port_Handle traced;
        // Stopped while it holds the port, the run lets the port go, so that no lock file stays
        // to shut other programs out, and leaves the rest undone.
        const Ending_Signals ending([&](int signal) {
            Close_Port(traced);
            Close_Port(port);
            m_view.clear_progress();
            trace_file.flush();
            m_out.flush();
            end_by_signal(signal);
        });
        try {
            port = open_port(port_settings);
        } catch (const Error& e) {
            return connection_failed(e.what());
        }
        if (!port.is_open())
            return connection_failed("Cannot open the port: " + port.failure());

        Tracing_Line* tracing = nullptr;
        if (m_line.trace) {
            auto line = std::make_unique<Tracing_Line>(port, trace_file);
            tracing = line.get();
            traced = Port_Handle(std::move(line));
        }
        Qt_Phone_Link link(m_line.trace ? traced : port, port_settings);
        link.exchange().set_log(tracing);
        Qt_Event_Pump pump;
        Phonebook_Operations operations(link.exchange(), pump, form.model.record(), m_view);

        try {
            if (m_line.backup && !back_up_before(m_line.command, link.exchange(), pump, m_view)) {
                // The read's failure is the result: the SIM stays as it was.
            } else if (m_line.command == "read" || m_line.command == "verify")
                operations.Read_SIM();
            else if (m_line.command == "write")
                operations.Write_SIM();
            else
                operations.Erase_SIM();
        } catch (const Error& e) {
            // The operation has already ended as a phone error; this is its reason.
            m_view.show_error(e.what());
        }
        m_view.clear_progress();
        if (!m_view.detail().empty())
            m_view.show_error(m_view.detail());
        Exit_Code code = exit_code_of(m_view.status());
        if (code == Exit_Code::ok && (m_line.command == "read" || m_line.command == "verify"))
            keep_sim_backup(form.model.record(), m_view);
        if (code == Exit_Code::ok && m_line.command == "read")
            save_config_file(form.model.record(), *m_line.file);
        if (code == Exit_Code::ok && expected)
            code = compare(expected->model, form.model);
        m_out << m_view.status() << '\n';
        Close_Port(traced);
        Close_Port(port);
        if (tracing && !trace_file.flush())
            m_view.show_error("The trace file " + *m_line.trace + " could not be written in full");
        return code;
    }

    Exit_Code compare(const Main_Form_Model& expected, const Main_Form_Model& found) {
        const auto differences = compare_configurations(expected, found);
        if (differences.empty())
            return Exit_Code::ok;
        for (const std::string& line : difference_lines(differences))
            m_out << line << '\n';
        m_out << difference_count_text(differences.size()) << '\n';
        return Exit_Code::verify_mismatch;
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
    return Session(line, exe_dir, out, err, show_progress).run();
}

} // namespace corvane

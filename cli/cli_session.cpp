#include "cli/cli_session.h"

#include "cli/cli_backups.h"
#include "cli/configuration_text.h"
#include "cli/terminal_view.h"
#include "cli/tracing_line.h"
#include "demo_port/demo_line.h"
#include "link/comm_functions.h"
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
        : line_(line), exe_dir_(exe_dir), out_(out), view_(err, show_progress) {
        provide_demo_port(ports_, demo_phone_);
    }

    Exit_Code run() {
        try {
            if (line_.command == "describe")
                return describe();
            if (line_.command == "backups") {
                list_sim_backups(out_);
                return Exit_Code::ok;
            }
            return phone_command();
        } catch (const Error& e) {
            view_.show_error(e.what());
            return Exit_Code::file_error;
        }
    }

private:
    Exit_Code describe() {
        Form form(view_);
        if (line_.file)
            load_config_file(form.model.record(), *line_.file);
        out_ << describe_configuration(form.model);
        return Exit_Code::ok;
    }

    Port_Settings settings() const {
        Port_Settings settings;
        Load_Settings(settings, exe_dir_);
        if (line_.baud)
            settings.Baud_Rate = *line_.baud;
        if (line_.timeout)
            settings.Timeout_for_command = *line_.timeout;
        return settings;
    }

    // --port is taken exactly as given; the settings file holds the window's port text.
    Port_Handle open_port(const Port_Settings& settings) const {
        if (line_.port)
            return ports_.Open_Port(*line_.port, settings.Baud_Rate, settings.Parity);
        return ports_.open_configured_port(settings);
    }

    Exit_Code connection_failed(const std::string& reason) {
        view_.show_error(reason);
        out_ << "Connection error\n";
        return Exit_Code::connection_error;
    }

    Exit_Code phone_command() {
        // The file is loaded and checked before the phone is touched: a file error or an entry
        // that cannot be sent costs no SIM write.
        Form form(view_);
        std::unique_ptr<Form> expected;
        if (line_.command == "write") {
            load_config_file(form.model.record(), *line_.file);
            check_record_sendable(form.model.record());
        }
        if (line_.command == "verify") {
            expected = std::make_unique<Form>(view_);
            load_config_file(expected->model.record(), *line_.file);
        }

        // So is the trace: a session that cannot be recorded is not started.
        std::ofstream trace_file;
        if (line_.trace) {
            trace_file.open(*line_.trace, std::ios::binary | std::ios::trunc);
            if (!trace_file)
                throw Error("Cannot write the trace file " + *line_.trace);
        }

        const Port_Settings port_settings = settings();
        Port_Handle port;
        try {
            port = open_port(port_settings);
        } catch (const Error& e) {
            return connection_failed(e.what());
        }
        if (!port.is_open())
            return connection_failed("Cannot open the port: " + port.failure());

        Port_Handle traced;
        Tracing_Line* tracing = nullptr;
        if (line_.trace) {
            auto line = std::make_unique<Tracing_Line>(port, trace_file);
            tracing = line.get();
            traced = Port_Handle(std::move(line));
        }
        Qt_Phone_Link link(line_.trace ? traced : port, port_settings);
        link.exchange().set_log(tracing);
        Qt_Event_Pump pump;
        Phonebook_Operations operations(link.exchange(), pump, form.model.record(), view_);

        try {
            if (line_.backup && !back_up_before(line_.command, link.exchange(), pump, view_)) {
                // The read's failure is the result: the SIM stays as it was.
            } else if (line_.command == "read" || line_.command == "verify")
                operations.Read_SIM();
            else if (line_.command == "write")
                operations.Write_SIM();
            else
                operations.Erase_SIM();
        } catch (const Error& e) {
            // The operation has already ended as a phone error; this is its reason.
            view_.show_error(e.what());
        }
        view_.clear_progress();
        if (!view_.detail().empty())
            view_.show_error(view_.detail());
        Exit_Code code = exit_code_of(view_.status());
        if (code == Exit_Code::ok && (line_.command == "read" || line_.command == "verify"))
            keep_sim_backup(form.model.record(), view_);
        if (code == Exit_Code::ok && line_.command == "read")
            save_config_file(form.model.record(), *line_.file);
        if (code == Exit_Code::ok && expected)
            code = compare(expected->model, form.model);
        out_ << view_.status() << '\n';
        Close_Port(traced);
        Close_Port(port);
        if (tracing && !trace_file.flush())
            view_.show_error("The trace file " + *line_.trace + " could not be written in full");
        return code;
    }

    Exit_Code compare(const Main_Form_Model& expected, const Main_Form_Model& found) {
        const auto differences = compare_configurations(expected, found);
        if (differences.empty())
            return Exit_Code::ok;
        for (const std::string& line : difference_lines(differences))
            out_ << line << '\n';
        out_ << difference_count_text(differences.size()) << '\n';
        return Exit_Code::verify_mismatch;
    }

    const Command_Line& line_;
    const std::filesystem::path exe_dir_;
    Demo_Phone demo_phone_;
    Port_Opener ports_;
    std::ostream& out_;
    Terminal_View view_;
};

} // namespace

Exit_Code run_command(const Command_Line& line, const std::filesystem::path& exe_dir,
                      std::ostream& out, std::ostream& err, bool show_progress) {
    return Session(line, exe_dir, out, err, show_progress).run();
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/comm_functions.h"
#include "link/phonebook_operations.h"
#include "link/qt_event_pump.h"
#include "link/qt_phone_link.h"
#include "model/entry_table.h"
#include "model/main_form_model.h"
#include "phone/threaded_phone.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test_support {

// The program's side of single commands: the port variable, the settings and the exchange on the
// Qt event loop.
struct Link_Program {
    explicit Link_Program(std::int32_t limit) { settings.Timeout_for_command = limit; }
    // Sends the command and drops the verdict, for tests that look at what the exchange holds
    // afterwards.
    At_Exchange& send(std::string command) {
        verdict(std::move(command));
        return link.exchange();
    }
    Verdict verdict(std::string command) {
        // Send_Command takes no argument: the text has to be in the exchange before it is called.
        link.exchange().Command_Text = std::move(command);
        return link.exchange().Send_Command();
    }

    // Members are built in the order they are declared, so the settings and the handle must stand
    // before the link that is given them.
    Port_Settings settings;
    Port_Handle handle;
    Qt_Phone_Link link{handle, settings};
};

// Records what the window would show, in order.
struct Recording_View : Operation_View, Error_Sink, Beeper {
    // Holds button changes, status texts and beeps in one sequence. Progress and error messages
    // are kept apart and do not appear in it.
    std::vector<std::string> calls;
    std::vector<std::string> errors;
    std::string status;
    std::string detail;
    std::optional<Operation_Outcome> outcome; // the last one shown
    // Stays -1 until the first position is shown, which tells "never shown" from position 0.
    int progress = -1;
    int beeps = 0;
    // Called from inside set_progress, after the position is stored, so a test can step in while
    // an operation is still running.
    std::function<void(int)> on_progress;

    void set_button_enabled(Button button, bool enabled) override {
        // The button's value is the index, so this order must match that of the Button
        // enumerators.
        const char* names[] = {"read", "write", "erase"};
        calls.push_back(std::string(enabled ? "enable " : "disable ") +
                        names[static_cast<int>(button)]);
    }
    void set_status_text(const std::string& text) override {
        calls.push_back("status " + text);
        status = text;
        // A new status drops the detail of the one before, so a reason never stands beside a
        // status it does not belong to.
        detail.clear();
    }
    void show_outcome(const Operation_Outcome& shown) override {
        // Must come before the detail is set, since set_status_text clears it. It also enters the
        // outcome in calls as a "status" line.
        set_status_text(status_text(shown));
        detail = shown.reason;
        outcome = shown;
    }
    void set_progress(int position) override {
        progress = position;
        if (on_progress)
            on_progress(position);
    }
    void beep() override {
        calls.push_back("beep");
        ++beeps;
    }
    void show_error(const std::string& message) override { errors.push_back(message); }
};

// The program's side of the phonebook operations: the form model as start-up leaves it, the port
// open on the phone's pseudo-terminal and the exchange on the Qt event loop.
struct Programmer {
    explicit Programmer(const Threaded_Phone& phone, std::int32_t limit = 300,
                        const std::string& baud = "9600") {
        settings.Timeout_for_command = limit;
        handle = Open_Port(phone.path(), baud, "None");
        form.run_start_up_rules();
    }

    // Position 0 of the result is first_entry, not entry 0.
    std::vector<std::string> entries() const {
        std::vector<std::string> all;
        for (int n = first_entry; n <= last_entry; ++n)
            all.push_back(form.entry(n));
        return all;
    }

    // The order matters: operations is built last because it takes the link's exchange, the pump,
    // the form's record and the view. Destruction runs the other way, so operations goes before
    // all of them.
    Recording_View view;
    Main_Form_Model form{view, view};
    Port_Settings settings;
    Port_Handle handle;
    Qt_Phone_Link link{handle, settings};
    Qt_Event_Pump pump;
    Phonebook_Operations operations{link.exchange(), pump, form.record(), view};
};

enum class Op { read, write, erase };

inline const char* op_name(Op op) {
    return op == Op::read ? "read" : op == Op::write ? "write" : "erase";
}

inline Operation_Outcome run_operation(Programmer& program, Op op) {
    switch (op) {
    case Op::read:
        return program.operations.Read_SIM();
    case Op::write:
        return program.operations.Write_SIM();
    case Op::erase:
        // Erase is run after the switch, so that every path through the function ends in a return.
        break;
    }
    return program.operations.Erase_SIM();
}

} // namespace corvane::test_support

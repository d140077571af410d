// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "demo_port/demo_line.h"
#include "ui/about_box.h"
#include "ui/error_box.h"
#include "ui/link_port_switch.h"
#include "ui/main_window.h"
#include "ui/program_state.h"
#include "ui/settings_dialog.h"
#include "ui/window_ports.h"

#include <filesystem>
#include <functional>

namespace corvane {

// Everything the program builds at start-up, in its order: the main window (whose creation
// handler loads the settings and brings the options into line), the hidden settings dialog, and
// the About box that is never shown. Destroyed in the opposite order when the program ends.
class Program {
public:
    struct Options {
        // Where the settings file lies; by default the folder of the program's file.
        std::function<std::filesystem::path()> exe_dir;
        // By default the error box and the system's beep.
        Error_Sink* errors = nullptr;
        Beeper* beeper = nullptr;
    };

    Program();
    explicit Program(Options options);

    TForm1& Form1() { return m_form1; } // the main window
    TForm2& Form2() { return m_form2; } // the settings dialog
    Program_State& state() { return m_state; }

private:
    Error_Box m_error_box;
    System_Beeper m_system_beeper;
    Error_Sink& m_errors;
    Beeper& m_beeper;
    // The "DEMO" port's phone, one for the whole run; it outlives the port that may reach it.
    Demo_Phone m_demo_phone;
    // Before the port, whose lines write to their trace.
    Window_Ports m_ports;
    Program_State m_state;
    Link_Port_Switch m_port{m_state.port, m_ports.opener()};
    TForm1 m_form1;
    TForm2 m_form2;
    TAboutBox m_about_box;
};

} // namespace corvane

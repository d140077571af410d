#pragma once

#include "demo_port/demo_line.h"
#include "link/port_opener.h"
#include "ui/about_box.h"
#include "ui/error_box.h"
#include "ui/link_port_switch.h"
#include "ui/main_window.h"
#include "ui/program_state.h"
#include "ui/settings_dialog.h"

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

    TForm1& Form1() { return form1_; } // the main window
    TForm2& Form2() { return form2_; } // the settings dialog
    Program_State& state() { return state_; }

private:
    Error_Box error_box_;
    System_Beeper system_beeper_;
    Error_Sink& errors_;
    Beeper& beeper_;
    // The "DEMO" port's phone, one for the whole run; it outlives the port that may reach it.
    Demo_Phone demo_phone_;
    Port_Opener ports_;
    Program_State state_;
    Link_Port_Switch port_{state_.port, ports_};
    TForm1 form1_;
    TForm2 form2_;
    TAboutBox about_box_;
};

} // namespace corvane

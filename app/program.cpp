#include "program.h"

namespace corvane {

Program::Program() : Program(Options{}) {}

Program::Program(Options options)
    : errors(options.errors ? *options.errors : error_box_),
      beeper(options.beeper ? *options.beeper : system_beeper_),
      Form1({state, errors, beeper, std::move(options.exe_dir), {}}), Form2(state, port, errors) {
    provide_demo_port(ports, demo_phone);
    Form1.set_settings_dialog(&Form2);
}

} // namespace corvane

#include "program.h"

namespace corvane {

Program::Program(std::function<std::filesystem::path()> exe_dir)
    : Form1({state, errors, beeper, std::move(exe_dir), {}}), Form2(state, port, errors) {
    Form1.set_settings_dialog(&Form2);
}

} // namespace corvane

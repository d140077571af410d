#include "app/program.h"

namespace corvane {

Program::Program() : Program(Options{}) {}

Program::Program(Options options)
    : errors_(options.errors ? *options.errors : error_box_),
      beeper_(options.beeper ? *options.beeper : system_beeper_),
      form1_({state_, errors_, beeper_, std::move(options.exe_dir), {}}),
      form2_(state_, port_, errors_) {
    provide_demo_port(ports_, demo_phone_);
    form1_.set_settings_dialog(&form2_);
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_application.h"

#include "storage/file_size_limit.h"
#include "ui/tool_tips.h"

namespace corvane {

void set_up_window_application(QApplication& application) {
    // Takes no application object, so unlike the tooltip wrapping it does not depend on one.
    fail_writes_beyond_the_file_size_limit();
    wrap_tool_tips(application);
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/error.h"

namespace corvane {

// Passes the text of a caught exception to the sink, and words the error box. Anything not derived
// from std::exception goes through to the caller.
void run_guarded(Error_Sink& sink, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        sink.show_error(e.what());
    }
}

std::string error_box_text(const std::string& message) {
    // The cast keeps bytes from 0x80 up positive where char is signed. "Done" and "Done?" gain a
    // stop, "Done." and "Done!" do not.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

} // namespace corvane

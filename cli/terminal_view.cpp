// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_view.h"

#include "model/escaped_text.h"

#include <string_view>

namespace corvane {

bool terminal_can_redraw(const char* term) {
    return term && *term && std::string_view(term) != "dumb";
}

void Terminal_View::set_status_text(const std::string& text) {
    m_status = text;
    draw();
}

void Terminal_View::set_progress(int position) {
    m_position = position;
    draw();
}

void Terminal_View::show_error(const std::string& message) {
    clear_progress();
    // A message can carry a value from a file or a phone, so every other control byte is shown
    // escaped. A line break stays one (a remedy comes on a line of its own), but what follows it
    // is indented, so no value can pass for a line of its own.
    const std::string text = error_box_text(message);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        m_err << escaped_text(std::string_view(text).substr(start, end - start)) << "\n  ";
    m_err << escaped_text(std::string_view(text).substr(start)) << '\n';
}

void Terminal_View::draw() {
    if (!m_show_progress)
        return;
    m_err << "\r\033[K" << m_status << "  entry " << 81 + m_position << " of 81..96" << std::flush;
    m_drawn = true;
}

void Terminal_View::clear_progress() {
    if (m_drawn)
        m_err << "\r\033[K" << std::flush;
    m_drawn = false;
}

} // namespace corvane

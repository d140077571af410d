// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/corvane_application.h"

#include "ui/window_application.h"

#include <exception>

namespace corvane {

Corvane_Application::Corvane_Application(int& argc, char** argv) : QApplication(argc, argv) {
    set_up_window_application(*this);
    // The desktop links the window to its menu entry by these: the window's class on X11 (the
    // entry's StartupWMClass) and the entry's own name on Wayland.
    setApplicationName(QStringLiteral("Corvane_Programmer"));
    setDesktopFileName(QStringLiteral(CORVANE_APP_ID));
}

bool Corvane_Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        m_errors->show_error(error.what());
    } catch (...) {
        m_errors->show_error("Unknown error");
    }
    return false;
}

} // namespace corvane

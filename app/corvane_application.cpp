#include "app/corvane_application.h"

#include "ui/tool_tips.h"

#include <exception>

namespace corvane {

Corvane_Application::Corvane_Application(int& argc, char** argv) : QApplication(argc, argv) {
    wrap_tool_tips(*this);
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

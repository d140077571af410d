#include "corvane_application.h"

#include "error_box.h"

#include <exception>

namespace corvane {

Corvane_Application::Corvane_Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Corvane_Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        show_error_box(error.what());
    } catch (...) {
        show_error_box("Unknown error");
    }
    return false;
}

} // namespace corvane

#pragma once

#include <QApplication>

namespace corvane {

// The application object. An error that leaves a handler ends there: it is shown in the error
// box and the program goes on with the next event.
class Corvane_Application : public QApplication {
    Q_OBJECT
public:
    Corvane_Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/error_box.h"

#include <QApplication>

namespace corvane {

// The application object. An error that leaves a handler ends there: it goes to the error sink,
// which in the program is the error box, and the program goes on with the next event.
class Corvane_Application : public QApplication {
    Q_OBJECT
public:
    Corvane_Application(int& argc, char** argv);

    // Tests record such errors instead of showing a modal box that nobody closes.
    void set_error_sink(Error_Sink& errors) { m_errors = &errors; }
    Error_Sink& error_sink() const { return *m_errors; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    Error_Box m_error_box;
    Error_Sink* m_errors = &m_error_box;
};

} // namespace corvane

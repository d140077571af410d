// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/corvane_application.h"
#include "app/program.h"
#include "app/program_arguments.h"
#include "app/program_console.h"
#include "link/ending_signals.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc > 1)
        corvane::answer_in_parent_console();
    if (auto code = corvane::answer_help_or_version({argv + 1, argv + argc}, std::cout))
        return *code;
    // The application object takes Qt's own arguments out of argc and argv.
    corvane::Corvane_Application application(argc, argv);
    if (auto code = corvane::refuse_other_arguments({argv + 1, argv + argc}, std::cerr))
        return *code;
    corvane::Program program;
    // Asked to end by a signal, the program ends as when its window is closed, so that the port
    // is closed and its lock file removed: a running operation finishes first, and a batch stops
    // at the entry in hand.
    const corvane::Ending_Signals ending([&program](int) {
        program.Form1().close();
        QCoreApplication::quit();
    });
    // Closing the main window ends the program, even with the settings dialog still open.
    QObject::connect(&program.Form1(), &corvane::TForm1::closed, &application,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    program.Form1().show();
    return application.exec();
}

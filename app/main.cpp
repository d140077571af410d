// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/corvane_application.h"
#include "app/program.h"
#include "app/program_arguments.h"
#include "app/program_console.h"
#include "ui/window_loop.h"

#include <QTimer>

#include <iostream>
#include <variant>

int main(int argc, char** argv) {
    if (argc > 1)
        corvane::answer_in_parent_console();
    QStringList before_qt;
    for (int i = 1; i < argc; ++i)
        before_qt << QString::fromLocal8Bit(argv[i]);
    if (auto code = corvane::answer_help_or_version(before_qt, std::cout))
        return *code;
    // The application object takes Qt's own arguments out of argc and argv, and has the others
    // as the system gave them (on Windows in full Unicode, whatever the code page).
    corvane::Corvane_Application application(argc, argv);
    const auto file = corvane::file_argument(QCoreApplication::arguments().mid(1), std::cerr);
    if (const int* code = std::get_if<int>(&file))
        return *code;
    corvane::Program program;
    if (const QString name = std::get<QString>(file); !name.isEmpty()) {
        // Once the window is on the screen, so that an error box stands over it.
        QTimer::singleShot(0, &program.Form1(),
                           [&program, name] { program.Form1().load_file(name); });
    }
    return corvane::run_main_window(program.Form1());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_loop.h"

#include "link/ending_signals.h"
#include "storage/user_folders.h"
#include "ui/main_window.h"

#include <QCoreApplication>

namespace corvane {

int run_main_window(TForm1& window) {
    // A named local, so the handler stays in place until exec() returns and is gone before the
    // window it refers to.
    const Ending_Signals ending([&window](int) {
        window.close();
        QCoreApplication::quit();
    });
    // Queued, so a close before exec() starts still ends the loop once it runs.
    QObject::connect(&window, &TForm1::closed, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    return QCoreApplication::exec();
}

const char* installed_settings_folder_in_words() {
    return settings_folder_in_words();
}

} // namespace corvane

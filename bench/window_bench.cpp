// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's start: the time from the process's start to the main window's first paint,
// and the resident memory once start-up is over (the port opened by Timer2 included). Run it
// offscreen: QT_QPA_PLATFORM=offscreen build/bin/window_bench

#include "app/corvane_application.h"
#include "app/program.h"

#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Seconds since boot of this process's start, and of now, on the same clock.
double process_start_s() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) // field 22 is the start time in clock ticks
        fields >> field;
    return std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double now_s() {
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long resident_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

struct First_Paint : QObject {
    double at = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && at == 0)
            at = now_s();
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    corvane::Corvane_Application application(argc, argv);
    corvane::Program program;
    First_Paint paint;
    program.Form1().installEventFilter(&paint);
    program.Form1().show();
    // Timer2 opens the port half a second after start; the memory is read after that.
    QTimer::singleShot(1500, [&] {
        const double start = process_start_s();
        std::printf("start to first paint: %.0f ms (clock ticks of %.0f ms)\n",
                    (paint.at - start) * 1e3, 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK)));
        std::printf("resident memory after start-up: %.1f MiB\n", resident_kib() / 1024.0);
        application.quit();
    });
    return application.exec();
}

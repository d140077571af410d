// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/corvane_application.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// The windows need the application object; its error handling is part of what is tested. Test
// discovery runs this program too, outside CTest's environment, so the offscreen platform and a
// private runtime folder are also the defaults here.
namespace {

// Their names are the ones the tests look for.
constexpr char offscreen_screens[] = R"({"screens": [
    {"name": "large", "x": 0, "y": 0, "width": 1920, "height": 1080},
    {"name": "small", "x": 1920, "y": 0, "width": 800, "height": 480}
]})";

QtMessageHandler qt_default_handler = nullptr;

// The offscreen platform warns about every fixed-size window and every window brought to the
// front; that says nothing about the program.
void quiet_handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains("does not support propagateSizeHints") ||
        message.contains("does not support raise()"))
        return;
    qt_default_handler(type, context, message);
}

// An error that leaves an event handler would open the error box and wait for an operator; in
// a test it fails the running test instead, and the test goes on.
struct Failing_Sink : corvane::Error_Sink {
    void show_error(const std::string& message) override {
        ADD_FAILURE() << "An error left an event handler: " << message;
    }
};

} // namespace

int main(int argc, char** argv) {
    qt_default_handler = qInstallMessageHandler(quiet_handler);
    QTemporaryDir runtime_dir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime_dir.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_dir.path()));
    // Two screens: a large one, where every window has the size and place it was designed with,
    // and a small one for the windows that must fit a screen smaller than they are.
    QTemporaryDir screens_dir;
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen");
    if (platform == "offscreen" && screens_dir.isValid()) {
        QFile screens(screens_dir.filePath("screens.json"));
        if (screens.open(QIODevice::WriteOnly))
            screens.write(offscreen_screens);
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    }
    // The window keeps a backup of every SIM it reads: never among the user's own.
    QTemporaryDir state_home;
    if (state_home.isValid())
        qputenv("XDG_STATE_HOME", QFile::encodeName(state_home.path()));
    corvane::Corvane_Application application(argc, argv);
    Failing_Sink failing_sink;
    application.set_error_sink(failing_sink);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The window of an installed program: its settings in the user's configuration folder, its file
// dialogs in the user's own folders.
#include "tests/ui/ui_fixture.h"

#include <QDir>
#include <QFileDialog>
#include <QScopeGuard>

#include <fstream>

using namespace corvane;

namespace {

// Sets an environment variable until the returned guard goes.
auto set_for_test(const char* name, const QString& value) {
    // qgetenv gives an empty array for an unset variable as well as for an empty one, so was_set
    // keeps the two apart and an unset variable is removed again rather than left empty.
    const QByteArray old = qgetenv(name);
    const bool was_set = qEnvironmentVariableIsSet(name);
    qputenv(name, value.toLocal8Bit());
    // The guard copies old and was_set because it outlives this call. Of name it copies only the
    // pointer, so the string must live as long as the guard, as the literals below do.
    return qScopeGuard([=] { was_set ? qputenv(name, old) : qunsetenv(name); });
}

} // namespace

TEST(Installed_Program,
     takes_the_user_folder_settings_and_opens_file_dialogs_at_home_then_where_used) {
    QTemporaryDir root;
    const QString home = root.filePath("home");
    const QString units = home + "/units";
    ASSERT_TRUE(QDir().mkpath(units));
    const std::filesystem::path bin =
        std::filesystem::path(root.filePath("usr/bin").toStdString()) / "";
    std::filesystem::create_directories((bin / CORVANE_INSTALLED_MARK).parent_path());
    std::ofstream(bin / CORVANE_INSTALLED_MARK) << "[Desktop Entry]\n";
    const QString config = root.filePath("config");
    ASSERT_TRUE(QDir().mkpath(config + "/corvane"));
    std::ofstream(QFile::encodeName(config + "/corvane/Corvane_Programmer.ini").toStdString())
        << "[Settings]\r\nPort_Number=/dev/ttyUSB7\r\nBaud_Rate=4800\r\n";
    // Set before the form is built, because its settings are checked straight after construction.
    // The guards are declared before the form, so they restore the environment only after it is
    // destroyed.
    auto home_guard = set_for_test("HOME", home);
    auto config_guard = set_for_test("XDG_CONFIG_HOME", config);

    Recording_Sink sink;
    Program_State state;
    std::vector<QString> folders;
    TForm1 form({state, sink, sink, [&] { return bin; },
                 [&](QFileDialog& dialog) {
                     folders.push_back(dialog.directory().absolutePath());
                     return std::optional<QString>(units + "/unit.sim");
                 }});
    EXPECT_EQ(state.settings.Port_Number, "/dev/ttyUSB7");
    EXPECT_EQ(state.settings.Baud_Rate, "4800");

    command(form, "Save1")->trigger();
    command(form, "Load1")->trigger();
    // Save opens at home and is answered with a file in units, so Load must then open in units.
    EXPECT_EQ(folders, (std::vector<QString>{home, units}));
    EXPECT_TRUE(QFile::exists(units + "/unit.sim"));
    EXPECT_TRUE(std::filesystem::is_empty(bin));
    EXPECT_TRUE(sink.errors.empty());
}

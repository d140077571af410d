// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop links the running window to its menu entry only when the window's class and its
// desktop file name match the installed entry.
#include "app/corvane_application.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string entry_key(const std::filesystem::path& entry, const std::string& key) {
    std::ifstream in(entry);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

} // namespace

TEST(Desktop_Entry, names_the_window_class_and_the_file_name_the_window_gives) {
    const std::filesystem::path entry = CORVANE_DESKTOP_ENTRY;
    int argc = 1;
    char name[] = "renamed_copy";
    char* argv[] = {name, nullptr};
    corvane::Corvane_Application application(argc, argv);
    EXPECT_EQ(QGuiApplication::applicationName().toStdString(),
              entry_key(entry, "StartupWMClass"));
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString() + ".desktop",
              entry.filename().string());
}

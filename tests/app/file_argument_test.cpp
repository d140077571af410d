// SPDX-License-Identifier: GPL-3.0-or-later
// A file on the window program's command line (a file manager's double-click) is loaded as File >
// Load loads the file chosen in its dialog: the same fields, the same errors.
#include "tests/support/recording_sink.h"
#include "tests/support/temp_folder.h"
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>

#include <filesystem>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;

namespace {

struct Loaded {
    std::vector<std::string> entries;
    std::vector<std::string> errors;
};

// A main window whose file dialog answers `name`, loading it through `load`.
template <typename Load>
Loaded load_into_program(const Temp_Folder& folder, const QString& name, Load load) {
    Recording_Sink sink;
    Program_State state;
    TForm1 window({state, sink, sink, [&] { return folder.path(); },
                   [&](QFileDialog&) -> std::optional<QString> { return name; }});
    sink.errors.clear(); // what start-up had to say is not the load's
    load(window, name);
    Loaded loaded{{}, sink.errors};
    for (int n = 81; n <= 96; ++n)
        loaded.entries.push_back(window.model().record().entry(n));
    return loaded;
}

} // namespace

TEST(File_Argument, loads_the_file_as_file_load_does_with_the_same_errors) {
    int argc = 1;
    char name[] = "Corvane_Programmer";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    const Temp_Folder folder;
    write_bytes(folder / "bad.sim", std::string(20, '\n') + "too many lines\n");
    std::filesystem::create_directory(folder / "folder.sim");
    const std::string fixtures = CORVANE_FIXTURES "/config/";
    for (const std::string& file :
         {fixtures + "full.sim", fixtures + "ten_lines.sim", (folder / "bad.sim").string(),
          (folder / "folder.sim").string(), (folder / "missing.sim").string()}) {
        const QString qname = QString::fromStdString(file);
        const Loaded by_menu = load_into_program(
            folder, qname, [](TForm1& window, const QString&) { window.Load1Click(); });
        const Loaded by_argument = load_into_program(
            folder, qname, [](TForm1& window, const QString& name) { window.load_file(name); });
        EXPECT_EQ(by_argument.entries, by_menu.entries) << file;
        EXPECT_EQ(by_argument.errors, by_menu.errors) << file;
    }
    // The cases differ where it counts: a file's entries arrive, a missing one is an error.
    const Loaded full =
        load_into_program(folder, QString::fromStdString(fixtures + "full.sim"),
                          [](TForm1& window, const QString& name) { window.load_file(name); });
    EXPECT_EQ(full.entries.front(), "601111111");
    EXPECT_TRUE(full.errors.empty());
    const Loaded missing =
        load_into_program(folder, QString::fromStdString((folder / "missing.sim").string()),
                          [](TForm1& window, const QString& name) { window.load_file(name); });
    EXPECT_EQ(missing.errors.size(), 1u);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Corvane_Programmer's own arguments: --help and --version answer without a display, Qt's own
// arguments reach Qt, one file is taken, and anything else is refused before a window opens.
#include "tests/support/run_program.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace corvane::test_support;

namespace {

// No display of any kind and no platform chosen: only what the program does before Qt starts
// can succeed, unless the arguments choose a platform themselves.
class Window_Program_Without_Display : public ::testing::Test {
protected:
    Window_Program_Without_Display() { fs::permissions(m_runtime.path(), fs::perms::owner_all); }

    Temp_Folder m_runtime;
    Scoped_Variable m_display{"DISPLAY", std::nullopt};
    Scoped_Variable m_wayland{"WAYLAND_DISPLAY", std::nullopt};
    Scoped_Variable m_platform{"QT_QPA_PLATFORM", std::nullopt};
    Scoped_Variable m_runtime_dir{"XDG_RUNTIME_DIR", m_runtime.path().string()};
};

Result run_programmer(std::vector<std::string> args) {
    return run(CORVANE_PROGRAMMER_PATH, std::move(args));
}

} // namespace

TEST_F(Window_Program_Without_Display, help_and_version_answer_on_standard_output) {
    const Result version = run_programmer({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "Corvane_Programmer 6.74\n");
    EXPECT_EQ(version.err, "");

    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"-h"},
                                                 {"-platform", "offscreen", "--help"},
                                                 {"unit.sim", "--bogus", "-h"}}) {
        const Result help = run_programmer(args);
        EXPECT_EQ(help.code, 0) << help.err;
        EXPECT_EQ(help.err, "");
        EXPECT_TRUE(help.out.starts_with("usage: Corvane_Programmer [FILE.sim]\n")) << help.out;
        for (const char* part : {"--version", "File > Load", "Corvane_Programmer.ini",
                                 "~/.config/corvane/", "man Corvane_Programmer"})
            EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
}

TEST_F(Window_Program_Without_Display,
       qt_takes_its_own_arguments_and_the_rest_is_refused_in_one_line) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    const Case cases[] = {
        {{"-platform", "offscreen", "--bogus"}, "unknown option --bogus"},
        {{"--platform", "offscreen", "-x"}, "unknown option -x"},
        {{"-platform", "offscreen", "unit.sim", "--bogus=1"}, "unknown option --bogus=1"},
        {{"-platform", "offscreen", "-style", "fusion", "unit.sim", "other.sim"},
         "unexpected argument 'other.sim'"},
    };
    for (const auto& c : cases) {
        const Result r = run_programmer(c.args);
        EXPECT_EQ(r.code, 2) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.err, "Corvane_Programmer: " + c.reason +
                             "\nTry 'Corvane_Programmer --help' for more information.\n");
        EXPECT_EQ(r.out, "");
    }
}

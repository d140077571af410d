// SPDX-License-Identifier: GPL-3.0-or-later
// The main window tells at once why its port cannot be used, in the words corvane uses: after the
// first opening at start-up, and after an operation pressed before that opening.
#include "app/program.h"
#include "tests/ui/ui_fixture.h"

#include <QPushButton>

#include <memory>

using namespace corvane;

namespace {

struct Port_Case {
    std::string port_setting;
    std::string reason; // the beginning of what the window says
};

const Port_Case port_cases[] = {
    {"/dev/ttyCorvane9", "/dev/ttyCorvane9: No such file or directory"},
    {"", "no port is chosen"},
};

// The program started with `port_setting` in its settings file.
struct Started_Program {
    explicit Started_Program(const std::string& port_setting) {
        folder.write_settings(port_setting);
        program = std::make_unique<Program>(
            Program::Options{[this] { return folder.path(); }, &sink, &sink});
    }
    Program_Folder folder;
    Recording_Sink sink;
    std::unique_ptr<Program> program;
};

} // namespace

TEST(Port_Reason, a_port_that_cannot_be_opened_at_start_is_told_on_the_status_line) {
    for (const Port_Case& c : port_cases) {
        SCOPED_TRACE(c.port_setting);
        Started_Program started(c.port_setting);
        Program& program = *started.program;
        EXPECT_TRUE(program.Form1().port_reason_text().isEmpty()) << "nothing tried yet";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !control<QTimer>(program.Form1(), "Timer2")->isActive(); }, 60000));
        EXPECT_TRUE(program.Form1().port_reason_text().toStdString().starts_with(c.reason))
            << program.Form1().port_reason_text().toStdString();
        EXPECT_TRUE(started.sink.errors.empty());
    }
}

TEST(Port_Reason, read_sim_pressed_before_the_first_opening_opens_the_port_and_says_why) {
    for (const Port_Case& c : port_cases) {
        SCOPED_TRACE(c.port_setting);
        Started_Program started(c.port_setting);
        Program& program = *started.program;
        program.Form1().show();
        QTest::mouseClick(control<QPushButton>(program.Form1(), "Btn_Read_"), Qt::LeftButton);
        EXPECT_EQ(program.Form1().status_text(), "Connection error");
        EXPECT_TRUE(program.Form1().port_reason_text().toStdString().starts_with(c.reason))
            << program.Form1().port_reason_text().toStdString();
        EXPECT_FALSE(control<QTimer>(program.Form1(), "Timer2")->isActive());
    }
}

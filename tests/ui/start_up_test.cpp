// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up: the settings file beside the program and the first opening of the port.
#include "app/program.h"
#include "phone/threaded_phone.h"
#include "tests/ui/ui_fixture.h"
#include "ui/operator_combo_box.h"

#include <QElapsedTimer>

using namespace corvane;

TEST(Start_Up, timer2_opens_the_port_named_in_the_settings_file_after_half_a_second) {
    Threaded_Phone phone;
    // The folder and the sink are declared before the program, which refers to both, so that they
    // outlive it.
    Program_Folder folder;
    const std::string port_text = phone.path() + " simulated";
    folder.write_settings(port_text, "Baud_Rate=19200\r\n");
    Recording_Sink sink;
    QElapsedTimer clock;
    // Started before the program is built, so the time measured covers the whole of Timer2's delay
    // and a slow machine cannot make the check of 500 ms fail.
    clock.start();
    Program program({[&] { return folder.path(); }, &sink, &sink});

    EXPECT_TRUE(program.state().port.is_none()) << "start-up leaves the port to Timer2";
    EXPECT_EQ(program.state().settings.Port_Number, port_text);
    // The wait runs the event loop, without which Timer2 could not fire, and ends as soon as the
    // port is no longer none, opened or not; the check of is_open tells which.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !program.state().port.is_none(); }, 60000));
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_TRUE(program.state().port.is_open());
    EXPECT_FALSE(control<QTimer>(program.Form1(), "Timer2")->isActive());
    EXPECT_EQ(port_box(program.Form2())->text().toStdString(), port_text);
    EXPECT_EQ(baud_box(program.Form2())->text(), "19200");
    EXPECT_EQ(parity_box(program.Form2())->text(), "None");
    EXPECT_FALSE(program.Form2().port_box_marked());
    EXPECT_FALSE(program.Form2().isVisible());
    EXPECT_TRUE(sink.errors.empty());
}

TEST(Start_Up, a_port_that_cannot_be_opened_only_marks_the_port_box_and_is_not_tried_again) {
    Program_Folder folder;
    folder.write_settings("/nonexistent/ttyCorvane adapter");
    Recording_Sink sink;
    Program program({[&] { return folder.path(); }, &sink, &sink});
    // A failed opening ends the wait too, since the port is then invalid rather than none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !program.state().port.is_none(); }, 60000));
    EXPECT_TRUE(program.state().port.is_invalid());
    EXPECT_TRUE(program.Form2().port_box_marked());
    EXPECT_TRUE(port_box(program.Form2())->toolTip().contains("/nonexistent/ttyCorvane"));
    EXPECT_FALSE(control<QTimer>(program.Form1(), "Timer2")->isActive());
    EXPECT_TRUE(sink.errors.empty());
    EXPECT_FALSE(program.Form2().isVisible());
    // The one entry is the settings file written above; a log or a lock file beside it would make
    // two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "start-up writes no file";
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The window when the phone's adapter is unplugged and plugged in again at the same name.
#include "app/program.h"
#include "phone/threaded_phone.h"
#include "tests/link/free_terminal.h"
#include "tests/ui/ui_fixture.h"
#include "ui/operator_combo_box.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

using namespace corvane;

// Checks what the window does when its phone's terminal goes away: first with a stable link that a
// new phone takes over, then with a bare pseudo-terminal number that a stranger gets. Both tests
// start a Program on a Threaded_Phone, wait for the port to open, hang up and press the read
// button. In the first the next read succeeds through the same link, while in the second the port
// stays marked and the stranger's terminal must stay untouched.
TEST(Unplugged_Port, the_window_marks_it_says_so_at_once_and_takes_it_up_again) {
    struct Case {
        const char* what;
        bool during_an_operation;
    };
    for (const Case& c : {Case{"while idle", false}, Case{"during a read", true}}) {
        SCOPED_TRACE(c.what);
        Program_Folder folder;
        Recording_Sink sink;
        // The settings name this link and not the terminal behind it, so another phone can appear
        // under an unchanged port name.
        const std::string by_id = folder.file("usb-modem-if00-port0").string();
        Phonebook book;
        book.store(81, {"611111111", 129, ""});
        auto phone = std::make_unique<Threaded_Phone>(Phone_Options{}, book);
        auto plug_in = [&] {
            // create_symlink fails on an existing path, so the old link goes first; on the first
            // call there is none, and remove just returns false.
            std::filesystem::remove(by_id);
            std::filesystem::create_symlink(phone->path(), by_id);
        };
        plug_in();
        // An answer limit that a wait for an answer could not hide, however busy the machine.
        folder.write_settings(by_id, "Timeout_for_command=60000\r\n");
        Program program({[&] { return folder.path(); }, &sink, &sink});
        program.Form1().show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.state().port.is_open(); }, 60000));

        if (c.during_an_operation) {
            // Hanging up directly would come before the click. The zero timer waits until events
            // are next processed, which leaves the hang-up to the read that the click starts.
            QTimer::singleShot(0, [&] { phone->hang_up(); });
        } else {
            phone->hang_up();
            // Nothing is clicked before this wait, so the idle window has to notice the loss by
            // itself.
            EXPECT_TRUE(QTest::qWaitFor([&] { return program.Form2().port_box_marked(); }, 60000));
        }
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(control<QPushButton>(program.Form1(), "Btn_Read_"), Qt::LeftButton);
        EXPECT_EQ(program.Form1().status_text(), "Connection error");
        EXPECT_LT(took.elapsed(), 60000) << "waited out the answer limit";
        EXPECT_TRUE(program.Form2().port_box_marked());
        EXPECT_EQ(port_box(program.Form2())->toolTip().toStdString(),
                  by_id + ": the device was disconnected");

        phone = std::make_unique<Threaded_Phone>(Phone_Options{}, book);
        // plug_in holds phone by reference, so it has to follow the assignment to link to the new
        // phone's path.
        plug_in();
        QTest::mouseClick(control<QPushButton>(program.Form1(), "Btn_Read_"), Qt::LeftButton);
        EXPECT_EQ(program.Form1().status_text(), "Reading OK");
        EXPECT_EQ(program.Form1().model().entry(81), "611111111");
        EXPECT_FALSE(program.Form2().port_box_marked());
        EXPECT_TRUE(sink.errors.empty());
    }
}

// The number of a pseudo-terminal whose phone ended goes to the next program that asks for one:
// the idle window, which looks for a device that went away every second, leaves it alone.
TEST(Unplugged_Port, the_window_never_takes_up_the_number_of_a_pseudo_terminal_that_ended) {
    Program_Folder folder;
    Recording_Sink sink;
    auto phone = std::make_unique<Threaded_Phone>();
    const std::string number = phone->path();
    folder.write_settings(number, "Timeout_for_command=5000\r\n");
    Program program({[&] { return folder.path(); }, &sink, &sink});
    program.Form1().show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.state().port.is_open(); }, 60000));

    phone->hang_up();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.Form2().port_box_marked(); }, 60000));
    // The callback keeps the window's events running while the terminals are made, so it has the
    // chance to react to the reused number. The terminals stay open as long as made lives.
    const auto made =
        test_support::terminals_up_to(number, [] { QCoreApplication::processEvents(); });
    const test_support::Free_Terminal& stranger = *made.back();
    // Terminal numbers are shared by the whole system, so another process can get this one first;
    // then there is nothing to check.
    if (stranger.device_path() != number)
        GTEST_SKIP() << number << " went to a program outside the test";
    // Taken before the wait as the reference: a window that opened and configured this terminal
    // would change its settings.
    const std::string settings = stranger.settings();
    // One and a half intervals hold at least one full look for the device: with 1000 ms the wait
    // is 1500 ms.
    QTest::qWait(TForm2::reconnect_interval * 3 / 2);
    EXPECT_EQ(stranger.settings(), settings) << "taken while the window was idle";
    QTest::mouseClick(control<QPushButton>(program.Form1(), "Btn_Read_"), Qt::LeftButton);

    EXPECT_EQ(program.Form1().status_text(), "Connection error");
    EXPECT_EQ(stranger.written(), "");
    EXPECT_EQ(stranger.settings(), settings);
    EXPECT_TRUE(program.Form2().port_box_marked());
    EXPECT_EQ(port_box(program.Form2())->toolTip().toStdString(),
              number + ": the program at the other end of this pseudo-terminal ended; choose the "
                       "port again");
}

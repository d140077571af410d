// The window when the phone's adapter is unplugged and plugged in again at the same name.
#include "app/program.h"
#include "phone/threaded_phone.h"
#include "tests/ui/ui_fixture.h"
#include "ui/operator_combo_box.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

using namespace corvane;

TEST(Unplugged_Port, the_window_marks_it_says_so_at_once_and_takes_it_up_again) {
    struct Case {
        const char* what;
        bool during_an_operation;
    };
    for (const Case& c : {Case{"while idle", false}, Case{"during a read", true}}) {
        SCOPED_TRACE(c.what);
        Program_Folder folder;
        Recording_Sink sink;
        const std::string by_id = folder.file("usb-modem-if00-port0").string();
        Phonebook book;
        book.store(81, {"611111111", 129, ""});
        auto phone = std::make_unique<Threaded_Phone>(Phone_Options{}, book);
        auto plug_in = [&] {
            std::filesystem::remove(by_id);
            std::filesystem::create_symlink(phone->path(), by_id);
        };
        plug_in();
        folder.write_settings(by_id, "Timeout_for_command=5000\r\n");
        Program program({[&] { return folder.path(); }, &sink, &sink});
        program.Form1().show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.state().port.is_open(); }, 5000));

        if (c.during_an_operation) {
            QTimer::singleShot(0, [&] { phone->hang_up(); });
        } else {
            phone->hang_up();
            EXPECT_TRUE(QTest::qWaitFor([&] { return program.Form2().port_box_marked(); }, 5000));
        }
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(control<QPushButton>(program.Form1(), "Btn_Read_"), Qt::LeftButton);
        EXPECT_EQ(program.Form1().status_text(), "Connection error");
        EXPECT_LT(took.elapsed(), 5000) << "waited out the answer limit";
        EXPECT_TRUE(program.Form2().port_box_marked());
        EXPECT_EQ(port_box(program.Form2())->toolTip().toStdString(),
                  by_id + ": the device was disconnected");

        phone = std::make_unique<Threaded_Phone>(Phone_Options{}, book);
        plug_in();
        QTest::mouseClick(control<QPushButton>(program.Form1(), "Btn_Read_"), Qt::LeftButton);
        EXPECT_EQ(program.Form1().status_text(), "Reading OK");
        EXPECT_EQ(program.Form1().model().entry(81), "611111111");
        EXPECT_FALSE(program.Form2().port_box_marked());
        EXPECT_TRUE(sink.errors.empty());
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The error box: where an error that ended a handler is shown, after which the program goes on.
#include "app/corvane_application.h"
#include "tests/ui/ui_fixture.h"
#include "ui/error_box.h"
#include "ui/masked_edit.h"

#include <QMessageBox>
#include <QMouseEvent>

#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

using namespace corvane;

TEST(Error_Box, its_title_is_the_program_name_with_all_but_the_first_letter_in_lower_case) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/corvane/Corvane_Programmer", "Corvane_programmer"},
        {"/opt/corvane/Corvane_Programmer.exe", "Corvane_programmer"},
        {"/x/PROGRAM.V2.EXE", "Program.v2"},
        {"/x/tool", "tool"},
    };
    for (const auto& [file, title] : cases)
        EXPECT_EQ(error_box_title(file), title) << file;
}

TEST(Error_Box, a_conversion_error_of_entry_86_is_shown_and_the_program_goes_on) {
    Program_Folder folder;
    Error_Box errors;
    Recording_Sink beeps;
    Program_State state;
    TForm1 form({state, errors, beeps, [&] { return folder.path(); }, {}});
    form.show();

    // "0" then a blank place then "5": the value " 0 5" is no integer.
    Masked_Edit* field = mask_edit(form, 86);
    Shown_Message shown;
    Modal_Handler handler([&](QWidget* modal) { shown = close_message_box(modal); });
    field->setCursorPosition(2);
    QTest::keyClicks(field, "5");
    ASSERT_TRUE(handler.handled());
    EXPECT_EQ(shown.text, "'0 5' is not a valid integer value.");
    EXPECT_EQ(shown.title, error_box_title(QCoreApplication::applicationFilePath()));
    EXPECT_TRUE(shown.error_icon);

    // The typed digit stays, and the field takes the next key as usual.
    EXPECT_EQ(form.model().entry(86), "0 5");
    field->setCursorPosition(1);
    QTest::keyClicks(field, "4");
    EXPECT_EQ(form.model().entry(86), "045");
}

namespace {

// Throws from its handlers as a failed file write or a faulty library would. (An exception out of
// a mouse handler also reaches the sink, but leaves Qt's copy of the event behind, which the leak
// checker would count against the test.)
struct Throwing_Widget : QWidget {
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw Error("Unable to write to /nowhere/Corvane_Programmer.ini");
        if (event->type() == QEvent::Type(QEvent::User + 1))
            throw 42;
        return QWidget::event(event);
    }
};

void send(QObject& receiver, QEvent::Type type) {
    QEvent event(type);
    QCoreApplication::sendEvent(&receiver, &event);
}

// Puts another sink behind the application's last-resort handler for one test.
class Application_Sink {
public:
    explicit Application_Sink(Error_Sink& sink)
        : m_application(dynamic_cast<Corvane_Application&>(*QCoreApplication::instance())),
          m_previous(m_application.error_sink()) {
        m_application.set_error_sink(sink);
    }
    ~Application_Sink() { m_application.set_error_sink(m_previous); }

private:
    Corvane_Application& m_application;
    Error_Sink& m_previous;
};

} // namespace

TEST(Error_Box, an_error_that_leaves_an_event_handler_goes_to_the_sink_and_opens_no_box) {
    Recording_Sink sink;
    Application_Sink installed(sink);
    Throwing_Widget widget;
    // A box would run its own loop inside the handler's call; this closes it so the test ends.
    Modal_Handler handler([](QWidget* modal) { modal->close(); });
    send(widget, QEvent::User);
    send(widget, QEvent::Type(QEvent::User + 1));
    EXPECT_EQ(sink.errors,
              (std::vector<std::string>{"Unable to write to /nowhere/Corvane_Programmer.ini",
                                        "Unknown error"}));
    EXPECT_FALSE(handler.handled());
}

TEST(Error_Box, in_the_tests_an_error_that_leaves_an_event_handler_fails_the_test) {
    Throwing_Widget widget;
    EXPECT_NONFATAL_FAILURE(send(widget, QEvent::User),
                            "Unable to write to /nowhere/Corvane_Programmer.ini");
}

TEST(Error_Box, with_the_error_box_behind_it_the_application_shows_the_error_and_goes_on) {
    Error_Box box;
    Application_Sink installed(box);
    Throwing_Widget widget;
    Shown_Message shown;
    Modal_Handler handler([&](QWidget* modal) { shown = close_message_box(modal); });
    send(widget, QEvent::User);
    ASSERT_TRUE(handler.handled());
    EXPECT_EQ(shown.text, "Unable to write to /nowhere/Corvane_Programmer.ini.");
    EXPECT_EQ(shown.title, error_box_title(QCoreApplication::applicationFilePath()));
    EXPECT_TRUE(shown.error_icon);
}

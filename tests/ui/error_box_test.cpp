// The error box: where an error that ended a handler is shown, after which the program goes on.
#include "corvane_application.h"
#include "error_box.h"
#include "masked_edit.h"
#include "ui_fixture.h"

#include <QMessageBox>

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
    Masked_Edit* field = form.MaskEdit[5];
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

struct Throwing_Object : QObject {
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw Error("Unable to write to /nowhere/Corvane_Programmer.ini");
        return QObject::event(event);
    }
};

} // namespace

TEST(Error_Box, the_application_shows_an_error_that_leaves_an_event_handler) {
    ASSERT_NE(dynamic_cast<Corvane_Application*>(QCoreApplication::instance()), nullptr);
    Throwing_Object object;
    Shown_Message shown;
    Modal_Handler handler([&](QWidget* modal) { shown = close_message_box(modal); });
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&object, &event);
    ASSERT_TRUE(handler.handled());
    EXPECT_EQ(shown.text, "Unable to write to /nowhere/Corvane_Programmer.ini.");
    EXPECT_TRUE(shown.error_icon);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's widgets against the form model: they show it and hand it the operator's input.
#include "tests/ui/ui_fixture.h"
#include "ui/check_box_widget.h"
#include "ui/masked_edit.h"
#include "ui/radio_group_widget.h"

#include <QClipboard>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

using namespace corvane;

namespace {

// Every widget shows what its model control holds.
void expect_widgets_agree(TForm1& form) {
    // Reads both sides through the form and changes neither, so a test can call it after any step.
    // isHidden() is used rather than isVisible() because it tells whether the widget itself was
    // hidden, whatever the state of the windows around it.
    auto& model = form.model();
    for (int n = 1; n <= check_box_count; ++n) {
        SCOPED_TRACE("CheckBox" + std::to_string(n));
        const auto* widget = check_box(form, n);
        const auto& box = model.check_box(n);
        EXPECT_EQ(widget->isChecked(), box.checked());
        EXPECT_EQ(widget->isEnabled(), box.enabled());
        EXPECT_EQ(!widget->isHidden(), box.visible());
        EXPECT_EQ(widget->text().toStdString(), box.caption());
    }
    for (int n = 1; n <= radio_group_count; ++n) {
        SCOPED_TRACE("RadioGroup" + std::to_string(n));
        const auto* widget = radio_group(form, n);
        const auto& group = model.radio_group(n);
        EXPECT_EQ(widget->title().toStdString(), group.caption());
        EXPECT_EQ(widget->isEnabled(), group.enabled());
        EXPECT_EQ(!widget->isHidden(), group.visible());
        // Stops the helper on a mismatch, since the loop below indexes the model's items by the
        // widget's count. It returns from this helper only; the calling test goes on with the
        // failure recorded.
        ASSERT_EQ(widget->item_count(), static_cast<int>(group.items().size()));
        for (int i = 0; i < widget->item_count(); ++i) {
            // Exactly the item at item_index may be checked. With an index outside the list, the
            // same comparison requires every item to be unchecked.
            EXPECT_EQ(widget->item(i)->isChecked(), i == group.item_index()) << "item " << i;
            EXPECT_EQ(widget->item(i)->text().toStdString(), group.items()[i]);
        }
    }
    // The field shows the record's text with its unfilled places filled in, so the comparison is
    // with shown_text() and not with the bare entry: an entry 83 of "12" stands in its field as
    // "12*******".
    for (int entry = first_entry; entry <= last_entry; ++entry)
        EXPECT_EQ(mask_edit(form, entry)->text(),
                  shown_characters(model.record().field(entry).shown_text()))
            << "entry " << entry;
}

// mapTo() adds up the offsets of every parent between the widget and the central widget.
// geometry() would give the place within the direct parent only, which differs for a control
// inside a frame.
QRect in_client(QWidget* widget, TForm1& form) {
    return QRect(widget->mapTo(form.centralWidget(), QPoint(0, 0)), widget->size());
}

} // namespace

TEST(Main_Window, after_start_up_every_widget_agrees_with_the_model_and_stands_where_designed) {
    Shown_Window window;
    auto& form = window.form;
    expect_widgets_agree(form);
    EXPECT_TRUE(window.sink.errors.empty());
    EXPECT_EQ(form.windowTitle(), "Corvane v6.74 programming tool");
    EXPECT_EQ(form.status_text(), "");
    EXPECT_EQ(control<QProgressBar>(form, "ProgressBar1")->value(), 0);
    EXPECT_EQ(control<QProgressBar>(form, "ProgressBar1")->maximum(), 15);

    // Client-area places, counted through every frame that holds the control.
    const struct {
        QWidget* widget;
        QRect place;
    } places[] = {
        {mask_edit(form, 81), {18, 16, 117, 22}},
        {mask_edit(form, 96), {18, 488, 117, 22}},
        {control<QPushButton>(form, "Btn_Read_"), {184, 8, 201, 33}},
        {control<QPushButton>(form, "Btn_Send_"), {392, 8, 209, 33}},
        {control<QPushButton>(form, "Btn_Erase_"), {608, 8, 201, 33}},
        {radio_group(form, 13), {192, 272, 225, 145}},
        {check_box(form, 5), {192, 424, 201, 17}},
        {check_box(form, 10), {448, 392, 89, 17}},
        {check_box(form, 22), {680, 72, 57, 17}},
        {check_box(form, 52), {679, 504, 65, 17}},
        {radio_group(form, 6), {336, 464, 137, 57}},
        {control<QProgressBar>(form, "ProgressBar1"), {0, 536, 835, 9}},
        {check_box(form, 20), {536, 504, 57, 17}},
        {radio_group(form, 3), {440, 232, 153, 57}},
    };
    for (const auto& [widget, place] : places)
        EXPECT_EQ(in_client(widget, form), place) << widget->objectName().toStdString();
    auto* label = form.findChild<QLabel*>("Label16");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "96");
    EXPECT_EQ(in_client(label, form), QRect(147, 496, 15, 13));

    // The menu bar lies above the 835 x 566 client area, whose bottom is the status line.
    EXPECT_EQ(form.centralWidget()->size() +
                  QSize(0, control<QStatusBar>(form, "StatusBar1")->height()),
              QSize(835, 566));
    // With 19 of the 566 pixels taken by the status line, the central widget must be 547 high. The
    // progress bar, from 536 to 545, therefore still lies above the status line.
    EXPECT_EQ(control<QStatusBar>(form, "StatusBar1")->height(), 19);
}

TEST(Main_Window, only_the_status_line_follows_a_resize) {
    Shown_Window window;
    auto& form = window.form;
    // Both places are taken before the resize, as they are the reference for the check that the
    // controls stayed where they were.
    const QRect button = control<QPushButton>(form, "Btn_Erase_")->geometry();
    const QRect progress = control<QProgressBar>(form, "ProgressBar1")->geometry();
    form.resize(form.width() + 200, form.height() + 100);
    // The layout follows once the resize has gone through the event loop.
    auto* status = control<QStatusBar>(form, "StatusBar1");
    // qWaitFor runs the event loop until the condition holds, so the 60 seconds are only an upper
    // limit for a slow machine and a quick layout costs no waiting. Width and bottom edge are
    // checked together, as either could be right before the other.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return status->width() == form.width() &&
                   status->geometry().bottom() == form.rect().bottom();
        },
        60000))
        << "the status line did not follow";
    EXPECT_EQ(control<QPushButton>(form, "Btn_Erase_")->geometry(), button);
    EXPECT_EQ(control<QProgressBar>(form, "ProgressBar1")->geometry(), progress);
}

TEST(Main_Window, clicks_on_check_boxes_and_radio_items_reach_the_model_and_run_its_rules) {
    Shown_Window window;
    auto& form = window.form;
    auto& model = form.model();

    // Entry 89 starts as "00010000"; setting its third position gives "00110000". The model and
    // the field are both checked, so the change must travel from the check box to the model and
    // back out to another widget.
    click_button(check_box(form, 2)); // Z2 Used sets position 3 of entry 89
    EXPECT_TRUE(model.check_box(2).checked());
    EXPECT_EQ(model.entry(89), "00110000");
    EXPECT_EQ(mask_edit(form, 89)->text(), "00110000");

    click_button(radio_group(form, 1)->item(1)); // Battery Type LiIon: position 8 of entry 89
    EXPECT_EQ(model.radio_group(1).item_index(), 1);
    EXPECT_EQ(model.entry(89), "00110001");
    click_button(radio_group(form, 1)->item(1)); // the selected item: nothing happens
    EXPECT_EQ(model.radio_group(1).item_index(), 1);
    EXPECT_TRUE(radio_group(form, 1)->item(1)->isChecked());
    EXPECT_FALSE(radio_group(form, 1)->item(0)->isChecked());

    // Up moves from item 1 to item 0, which clears position 8 again and takes entry 89 from
    // "00110001" back to "00110000".
    QTest::keyClick(radio_group(form, 1)->item(1), Qt::Key_Up); // the keyboard, as a click
    EXPECT_EQ(model.radio_group(1).item_index(), 0);
    EXPECT_EQ(model.entry(89), "00110000");

    // Status Control "by Level on Input" drives hidden controls and enables CheckBox5.
    click_button(radio_group(form, 13)->item(3));
    EXPECT_EQ(model.radio_group(13).item_index(), 3);
    EXPECT_TRUE(check_box(form, 5)->isEnabled());
    expect_widgets_agree(form);
    EXPECT_TRUE(window.sink.errors.empty());
}

TEST(Main_Window, disabled_widgets_refuse_the_operator) {
    Shown_Window window;
    auto& form = window.form;
    // The two entries are joined into one string so that a single comparison at the end shows
    // whether a refused click changed either of them.
    const std::string before = form.model().entry(92) + form.model().entry(94);
    for (int n : {15, 30, 10}) { // a reserved box, a disabled receiver, "SMS Enabled"
        SCOPED_TRACE(n);
        ASSERT_FALSE(check_box(form, n)->isEnabled());
        // The click is sent to the disabled widget all the same. Both the model and the widget
        // must stay unchecked, as a widget that toggled alone would no longer agree with its
        // model.
        click_button(check_box(form, n));
        EXPECT_FALSE(form.model().check_box(n).checked());
        EXPECT_FALSE(check_box(form, n)->isChecked());
    }
    EXPECT_EQ(form.model().entry(92) + form.model().entry(94), before);
}

TEST(Main_Window, typing_and_deleting_in_each_kind_of_field_go_through_the_model) {
    Shown_Window window;
    auto& form = window.form;
    auto& model = form.model();
    struct Case {
        int entry;
        int cursor;
        const char* keys;
        const char* text_after;
        const char* shown_after;
        int beeps;
    };
    // The cases share one window and run in order, each starting from what the earlier ones left.
    // The second case for entry 91 relies on this: it expects the "00000001" typed by the first
    // one. In entry 82, backspace at cursor 2 clears the second place, so "602345678" becomes "6
    // 2345678".
    const Case cases[] = {
        {83, 0, "12", "12", "12*******", 0},        // telephone: unfilled places are '*'
        {85, 3, "4", "1204", "1204   ", 0},         // number: unfilled places are blanks
        {91, 7, "1", "00000001", "00000001", 0},    // flag word
        {91, 8, "1", "00000001", "00000001", 1},    // past the last place: refused
        {81, 0, "a", "601234567", "601234567", 1},  // not a digit: refused with a beep
        {82, 2, "\b", "6 2345678", "6*2345678", 0}, // backspace leaves an unfilled place
        {87, 0, "\x7f", " 5", " 5   ", 0},          // so does delete
    };
    // The sink counts beeps over the whole test, so the expected number is a running total: 0 up
    // to the first flag word, 1 after the refused ninth place and 2 after the letter.
    int beeps = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Masked_Edit* field = mask_edit(form, c.entry);
        field->setCursorPosition(c.cursor);
        for (const char* key = c.keys; *key; ++key) {
            if (*key == '\b')
                QTest::keyClick(field, Qt::Key_Backspace);
            else if (*key == '\x7f')
                QTest::keyClick(field, Qt::Key_Delete);
            else
                QTest::keyClicks(field, QString(QChar(*key)));
        }
        beeps += c.beeps;
        EXPECT_EQ(model.entry(c.entry), c.text_after);
        EXPECT_EQ(field->text().toStdString(), c.shown_after);
        EXPECT_EQ(window.sink.beeps, beeps);
    }
    // The typed flag word reached its options: position 8 of entry 91 is CheckBox9.
    EXPECT_TRUE(model.check_box(9).checked());
    EXPECT_TRUE(check_box(form, 9)->isChecked());
}

TEST(Main_Window, typing_moves_the_cursor_and_a_digit_replaces_a_selection) {
    Shown_Window window;
    auto& form = window.form;
    Masked_Edit* field = mask_edit(form, 81);
    // With the cursor behind the first digit, the two keys overwrite places 2 and 3 instead of
    // inserting: "601234567" becomes "699234567" and the cursor ends at 3.
    field->setCursorPosition(1);
    QTest::keyClicks(field, "99");
    EXPECT_EQ(field->cursorPosition(), 3);
    EXPECT_EQ(form.model().entry(81), "699234567");

    // Selects the last six places, "234567". The refused "x" leaves them alone and gives the first
    // beep; the "5" then clears all six and fills the first of them, so "6995" remains with the
    // cursor at 4.
    field->setSelection(3, 6);
    QTest::keyClicks(field, "x");
    EXPECT_EQ(form.model().entry(81), "699234567") << "a refused key keeps the selection's places";
    QTest::keyClicks(field, "5");
    EXPECT_EQ(form.model().entry(81), "6995");
    EXPECT_EQ(field->text(), "6995*****");
    EXPECT_EQ(field->cursorPosition(), 4);

    // Pasting types the clipboard's characters up to the first one refused.
    QApplication::clipboard()->setText("12a3");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.model().entry(81), "699512");
    EXPECT_EQ(window.sink.beeps, 2);
    // Keys the line edit would edit with on its own leave the text to the model.
    QTest::keyClick(field, Qt::Key_Backspace, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "699512***");
    EXPECT_EQ(form.model().entry(81), "699512");
}

TEST(Main_Window, a_change_from_the_program_is_mirrored_without_running_any_rule_twice) {
    Shown_Window window;
    auto& form = window.form;
    // The same model without widgets is the reference: the widgets may add nothing to it.
    Recording_Sink sink;
    Main_Form_Model alone(sink, sink);
    // The form's model has been through its start-up already, so the reference needs the same
    // rules run before the assignments. Otherwise the two would be compared from different
    // starting states.
    alone.run_start_up_rules();
    const std::pair<int, const char*> assignments[] = {
        {90, "10110110"}, {89, "11111111"}, {86, "7"}, {93, "10100101"}, {96, "0"}, {84, "5551"}};
    // Both models get the same texts in the same order. If a widget updated from the model sent
    // its change back as if the operator had made it, a rule could run again and the two would
    // drift apart.
    for (const auto& [entry, text] : assignments) {
        form.model().assign(entry, text);
        alone.assign(entry, text);
    }
    for (int entry = first_entry; entry <= last_entry; ++entry)
        EXPECT_EQ(form.model().entry(entry), alone.entry(entry)) << entry;
    for (int n = 1; n <= check_box_count; ++n)
        EXPECT_EQ(form.model().check_box(n).checked(), alone.check_box(n).checked()) << n;
    for (int n = 1; n <= radio_group_count; ++n)
        EXPECT_EQ(form.model().radio_group(n).item_index(), alone.radio_group(n).item_index()) << n;
    // Equal models alone do not show that the widgets followed, so the widgets are compared with
    // the form's model as well.
    expect_widgets_agree(form);
}

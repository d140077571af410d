// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu: Load and Save with their file dialogs, Settings, About.
#include "tests/ui/ui_fixture.h"
#include "ui/about_box.h"
#include "ui/check_box_widget.h"
#include "ui/masked_edit.h"
#include "ui/port_switch.h"
#include "ui/settings_dialog.h"
#include "ui/spin_edit.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QWindow>

#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>

using namespace corvane;

namespace {

// Binary mode keeps the CR LF line ends as they are in the file, which the comparisons spell out.
// A file that cannot be opened gives an empty string and no failure of its own.
std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

TEST(File_Menu, save_writes_the_fields_and_load_hands_them_back_through_the_dialogs) {
    Shown_Window window;
    auto& form = window.form;
    const QString name = QString::fromStdString(window.folder.file("unit.sim").string());
    std::vector<QString> offered;
    // Answers in place of the operator, for Load and Save alike. It records the name each dialog
    // would offer before giving its own answer. The slash is added because absolutePath() has none
    // at its end while the folder's path does.
    window.chooser = [&](QFileDialog& dialog) -> std::optional<QString> {
        EXPECT_EQ(dialog.directory().absolutePath() + "/",
                  QString::fromStdString(window.folder.path().string()));
        EXPECT_EQ(dialog.defaultSuffix(), "sim");
        offered.push_back(dialog.selectedFiles().value(0));
        return name;
    };

    form.model().assign(83, "777");
    command(form, "Save1")->trigger();
    // One line for each entry from 81 to 96, in that order, each ended by CR LF. Entry 84 is empty
    // and still takes a line; without it, the entries after it would move up by one when loaded.
    EXPECT_EQ(file_bytes(window.folder.file("unit.sim")),
              "601234567\r\n602345678\r\n777\r\n\r\n120\r\n0\r\n15\r\n2\r\n00010000\r\n"
              "00000001\r\n00000000\r\n00000000\r\n00001111\r\n00000001\r\n00000001\r\n"
              "00000001\r\n");

    // Loading the file after the operator changed two fields brings back what was saved.
    mask_edit(form, 83)->setCursorPosition(0);
    // Typed at the first place, the "9" turns "777" into "977". Together with the assignment to
    // entry 93, the load has two values to undo, one changed through a widget and one through the
    // model.
    QTest::keyClicks(mask_edit(form, 83), "9");
    form.model().assign(93, "11110000");
    command(form, "Load1")->trigger();
    EXPECT_EQ(form.model().entry(83), "777");
    EXPECT_EQ(mask_edit(form, 83)->text(), "777******");
    EXPECT_EQ(form.model().entry(93), "00001111");
    EXPECT_TRUE(check_box(form, 21)->isChecked()) << "N1 SMS of the Requested grid";

    // The second time, each dialog offers the name chosen in it before.
    command(form, "Save1")->trigger();
    // The dialogs opened so far are Save, Load and Save, so index 2 is the second Save.
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[2], name);
    EXPECT_TRUE(window.sink.errors.empty());
}

TEST(File_Menu, a_cancelled_dialog_changes_nothing_and_a_missing_file_shows_its_error) {
    Shown_Window window;
    auto& form = window.form;
    std::optional<QString> answer;
    // The chooser holds answer by reference: while it is empty the dialogs count as cancelled, and
    // giving it a name later changes the reply without a new chooser.
    window.chooser = [&](QFileDialog&) { return answer; };
    const std::string before = form.model().entry(81);

    command(form, "Save1")->trigger();
    command(form, "Load1")->trigger();
    EXPECT_TRUE(std::filesystem::is_empty(window.folder.path()));

    answer = QString::fromStdString(window.folder.file("missing.sim").string());
    command(form, "Load1")->trigger();
    // The list holds this one message only, so the two cancelled dialogs before it reported
    // nothing.
    EXPECT_EQ(window.sink.errors, std::vector<std::string>{"File not found"});
    EXPECT_EQ(form.model().entry(81), before);
    EXPECT_FALSE(std::filesystem::exists(window.folder.file("missing.sim")));
}

TEST(File_Menu, a_value_the_file_cannot_keep_and_a_fifo_are_refused_in_the_error_box) {
    Shown_Window window;
    auto& form = window.form;
    const auto kept = window.folder.file("kept.sim");
    // Gives the refused save something to lose: if the file were opened for writing before the
    // value is checked, these bytes would be gone at the end of the test.
    std::ofstream(kept, std::ios::binary) << "old\r\n";
    const auto pipe = window.folder.file("pipe.sim");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    std::optional<QString> answer = QString::fromStdString(kept.string());
    window.chooser = [&](QFileDialog&) { return answer; };

    // The message counts characters from 1, so the line feed between "1" and "2" is its character
    // 2. In the file it would look like the end of a line and split the entry in two.
    form.model().assign(82, "1\n2");
    command(form, "Save1")->trigger();
    answer = QString::fromStdString(pipe.string());
    command(form, "Load1")
        ->trigger(); // no writer: a read would have loaded nothing, one that stays silent hung

    EXPECT_EQ(window.sink.errors,
              (std::vector<std::string>{"Entry 82 cannot be saved: its character 2 is an LF, which "
                                        "a *.sim file cannot keep; the file was not changed",
                                        "Not a regular file (a named pipe)"}));
    EXPECT_EQ(file_bytes(kept), "old\r\n");
    EXPECT_EQ(form.model().entry(82), "1\n2");
}

TEST(File_Menu, load_tells_of_the_copy_an_unfinished_save_left_and_save_removes_it) {
    Shown_Window window;
    auto& form = window.form;
    const auto unit = window.folder.file("unit.sim");
    std::ofstream(unit, std::ios::binary) << "6123"; // cut short where the save stopped
    const auto copy = window.folder.file(".unit.sim.0123456789abcdef.old");
    std::ofstream(copy, std::ios::binary) << "612345678\r\n";
    window.chooser = [&](QFileDialog&) { return QString::fromStdString(unit.string()); };

    // Load only reports the copy and leaves it in place. The save after it is the one that removes
    // it, which gives the two messages below in this order.
    command(form, "Load1")->trigger();
    command(form, "Save1")->trigger();

    EXPECT_EQ(window.sink.errors,
              (std::vector<std::string>{
                  "An earlier save of " + unit.string() +
                      " did not finish, so the file may hold only part of what was saved. What "
                      "it held before that save is kept in " +
                      copy.string(),
                  "An earlier save of " + unit.string() + " had not finished; " + copy.string() +
                      ", the copy of what the file held before it, was removed now that the "
                      "file is saved in full"}));
    EXPECT_FALSE(std::filesystem::exists(copy));
    // Load took the cut-short file as it stands and did not put the kept copy, "612345678", in its
    // place.
    EXPECT_EQ(form.model().entry(81), "6123");
}

TEST(File_Menu, the_real_dialogs_take_a_typed_name_and_add_the_extension) {
    Program_Folder folder;
    Recording_Sink sink;
    Program_State state;
    TForm1 form({state, sink, sink, [&] { return folder.path(); }, {}});
    form.show();
    // The handler has to exist before the command is triggered, because trigger() does not return
    // until the dialog has closed. An ASSERT inside it leaves only the lambda, so the test itself
    // checks handled() afterwards.
    Modal_Handler handler([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "SaveDialog1");
        // Typed into the name box: selectFile() leaves that box alone once it has the focus, which
        // the dialog gives it at its own moment.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("typed");
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so QFileDialog's own version still runs and completes "typed" to "typed.sim".
        static_cast<QDialog*>(dialog)->accept();
    });
    command(form, "Save1")->trigger();
    EXPECT_TRUE(handler.handled());
    EXPECT_TRUE(std::filesystem::exists(folder.file("typed.sim")));
    EXPECT_TRUE(sink.errors.empty());
}

TEST(About_Menu, each_command_builds_a_new_centred_box_that_ok_enter_or_the_close_box_closes) {
    Shown_Window window;
    // A QPointer turns null when its object is destroyed, so the test can ask after the box once
    // it is gone; a plain pointer would dangle.
    std::vector<QPointer<TAboutBox>> boxes;
    const std::function<void(TAboutBox*)> closers[] = {
        [](TAboutBox* box) { control<QPushButton>(*box, "OKButton")->click(); },
        [](TAboutBox* box) { QTest::keyClick(box, Qt::Key_Return); },
        [](TAboutBox* box) { box->close(); },
    };
    for (const auto& close : closers) {
        // A new handler for each way of closing, as each command opens a box of its own. It stores
        // the box first and closes it last, after the title, size and place have been read.
        Modal_Handler handler([&](QWidget* modal) {
            auto* box = qobject_cast<TAboutBox*>(modal);
            ASSERT_NE(box, nullptr);
            boxes.emplace_back(box);
            EXPECT_EQ(box->windowTitle(), "About");
            EXPECT_EQ(box->size(), QSize(274, 170));
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            // Allows two pixels in all, since the centre of an even width or height falls between
            // pixels and is rounded.
            EXPECT_LE((box->frameGeometry().center() - screen.center()).manhattanLength(), 2);
            close(box);
        });
        command(window.form, "About1")->trigger();
        ASSERT_TRUE(handler.handled());
        ASSERT_FALSE(boxes.back()) << "the box is destroyed once it has closed";
    }
}

TEST(Settings_Menu, shows_the_one_dialog_and_brings_it_forward_without_reloading_it) {
    Shown_Window window;
    Recording_Sink dialog_sink;
    // A port that is never open and never fails, so the dialog can be built without a serial
    // device. It is declared before the dialog that refers to it and so outlives it.
    struct No_Port : Port_Switch {
        bool handle_set() const override { return false; }
        void close_port() override {}
        void open_port(const std::string&, const std::string&, const std::string&) override {}
        bool open_failed() const override { return false; }
        std::string failure_description() const override { return {}; }
    } port;
    TForm2 dialog(window.state, port, dialog_sink);
    window.form.set_settings_dialog(&dialog);
    // Set before the dialog is first shown, which is when it takes over the settings: 3000 must
    // appear in the field as 3.
    window.state.settings.Timeout_for_command = 3000;

    command(window.form, "Settings1")->trigger();
    ASSERT_TRUE(dialog.isVisible());
    // A window of the main window, which the window manager keeps with it.
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), window.form.windowHandle());
    EXPECT_EQ(timeout_field(dialog)->value(), 3);
    // Differs from the stored 3, so a second command that loaded the settings again would be
    // noticed: the field would go back from 7 to 3.
    timeout_field(dialog)->setValue(7); // not confirmed
    command(window.form, "Settings1")->trigger();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(timeout_field(dialog)->value(), 7);
    EXPECT_EQ(QApplication::topLevelWidgets().count(&dialog), 1);
}

TEST(File_Menu, the_load_dialog_shows_every_column_whole) {
    Shown_Window window;
    std::ofstream(window.folder.file("a unit with a rather long name, first floor.sim")) << "";
    bool shown = false;
    window.chooser = [&](QFileDialog& dialog) -> std::optional<QString> {
        // The chooser stands in for running the dialog, so it has to show the dialog itself;
        // column widths mean something only once it is laid out on the screen.
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* details = dialog.findChild<QTreeView*>("treeView");
        if (!details || !details->isVisible())
            return std::optional<QString>(); // the list view has no columns
        shown = true;
        // The file system model reads the folder in the background. Measured before the one row
        // arrives, the columns would have no long name to fit.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) == 1; }));
        const QHeaderView* header = details->header();
        int width = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            // sizeHintForColumn() is public in QAbstractItemView but protected in QTreeView, hence
            // the cast. It gives the width the column's contents need; a narrower section would
            // cut them short.
            EXPECT_GE(header->sectionSize(column),
                      static_cast<QAbstractItemView*>(details)->sizeHintForColumn(column))
                << "column " << column;
            width += header->sectionSize(column);
        }
        // Wide enough columns are not sufficient: together they must also fit the viewport, or the
        // last ones could be seen only by scrolling sideways.
        EXPECT_LE(width, details->viewport()->width());
        dialog.hide();
        return std::optional<QString>();
    };
    command(window.form, "Load1")->trigger();
    // Fails if the chooser left early because the dialog showed no detail view, in which case none
    // of the column checks ran.
    EXPECT_TRUE(shown) << "the dialog shows its details";
}

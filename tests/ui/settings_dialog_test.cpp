// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog: port and baud rate applied on the operator's change, timeout and settings
// file on Ok.
#include "link/comm_functions.h"
#include "link/machine_ports.h"
#include "link/port_opener.h"
#include "link/serial_device.h"
#include "phone/threaded_phone.h"
#include "storage/settings_file.h"
#include "tests/ui/ui_fixture.h"
#include "ui/link_port_switch.h"
#include "ui/operator_combo_box.h"
#include "ui/port_items.h"
#include "ui/settings_dialog.h"
#include "ui/spin_edit.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

#include <unistd.h>

using namespace corvane;
using Pty_Phone = Threaded_Phone;

namespace {

// Records every opening; an opening fails when its port text is in `failing`.
struct Recording_Port : Port_Switch {
    // The three texts of one call to open_port, comparable as a whole.
    struct Opening {
        std::string port, baud, parity;
        bool operator==(const Opening&) const = default;
    };
    // Openings are kept in call order, failed ones included, so tests can check both how many
    // there were and what the last one asked for.
    std::vector<Opening> openings;
    int closings = 0;
    // Entries must equal the full text handed to open_port, such as "COM2 2F8h", not the shorter
    // text that was typed.
    std::vector<std::string> failing;
    enum class State { none, failed, open } state = State::none;

    // A failed opening counts as a handle too; only a port never opened, or closed since, has
    // none.
    bool handle_set() const override { return state != State::none; }
    void close_port() override {
        ++closings;
        state = State::none;
    }
    // The call is recorded before its result is decided. Nothing here closes an earlier port, so a
    // caller that forgets to do so shows up in the closings count.
    void open_port(const std::string& port, const std::string& baud,
                   const std::string& parity) override {
        openings.push_back({port, baud, parity});
        const bool fails = std::find(failing.begin(), failing.end(), port) != failing.end();
        state = fails ? State::failed : State::open;
    }
    bool open_failed() const override { return state == State::failed; }
    std::string failure_description() const override {
        return open_failed() ? "No such file or directory" : "";
    }
};

// The dialog on a recording port, so that no device is touched. The dialog is declared last
// because it is built from the members above it, and is therefore destroyed before them.
struct Dialog : testing::Test {
    Program_Folder folder;
    Recording_Sink sink;
    Program_State state;
    Recording_Port port;
    TForm2 dialog{state, port, sink};

    // Exe_Dir points to the temporary folder before any test can press Ok, which keeps the
    // settings file out of real folders.
    Dialog() {
        state.Exe_Dir = folder.path();
        dialog.take_port_settings(state.settings);
        dialog.show();
    }

    // Selecting everything first lets the first key replace the old text. The keys then arrive one
    // at a time, so the box sees a change for each of them, as with an operator.
    void type(Operator_Combo_Box* box, const QString& keys) {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, keys);
    }
};

} // namespace

// The box adds the rest of the matching item as selected text, so the next key replaces it. After
// "com2" the selection is " 2F8h", and the typed letters have taken the item's capitals.
TEST_F(Dialog, typing_is_completed_to_the_first_item_that_begins_with_it_whatever_the_case) {
    type(port_box(dialog), "com2");
    EXPECT_EQ(port_box(dialog)->text(), "COM2 2F8h");
    EXPECT_EQ(port_box(dialog)->lineEdit()->selectedText(), " 2F8h");
    EXPECT_EQ(state.settings.Port_Number, "COM2 2F8h");
    // Only the last opening is looked at, as the keys before it may have opened other ports on the
    // way.
    EXPECT_EQ(port.openings.back(), (Recording_Port::Opening{"COM2 2F8h", "9600", "None"}));

    type(port_box(dialog), "de");
    EXPECT_EQ(port_box(dialog)->text(), demo_port_item);

    // Deleting does not complete again, so a text can be shortened below an item; what is left
    // is the item's own text.
    QTest::keyClick(port_box(dialog), Qt::Key_Backspace);
    EXPECT_EQ(port_box(dialog)->text(), "DE");
    EXPECT_EQ(state.settings.Port_Number, "DE");
}

// Without a completion each key gives a new port text: two keys, two openings, and one closing in
// between for the port that "#" had opened.
TEST_F(Dialog, a_text_that_begins_no_name_is_applied_as_typed_at_every_change) {
    type(port_box(dialog), "#%"); // no item and nothing in /dev begins with these
    ASSERT_EQ(port.openings.size(), 2u);
    EXPECT_EQ(port.openings[0].port, "#");
    EXPECT_EQ(port.openings[1].port, "#%");
    EXPECT_EQ(port.closings, 1) << "the first opening found no port to close";
}

// Only a change by the operator opens a port. Loading settings must fill the boxes without side
// effects, even when all three values differ from the current ones.
TEST_F(Dialog, setting_the_boxes_from_the_program_opens_nothing) {
    Port_Settings settings;
    settings.Port_Number = "COM3 3E8h";
    settings.Baud_Rate = "57600";
    settings.Parity = "Odd";
    dialog.take_port_settings(settings);
    EXPECT_EQ(port_box(dialog)->text(), "COM3 3E8h");
    EXPECT_EQ(baud_box(dialog)->text(), "57600");
    EXPECT_EQ(parity_box(dialog)->text(), "Odd");
    EXPECT_TRUE(port.openings.empty());
    // The parity is carried in a box the operator does not see. isHidden() tells that the box
    // itself is hidden, whatever the state of the window around it.
    EXPECT_TRUE(parity_box(dialog)->isHidden());
}

TEST_F(Dialog, a_failed_open_turns_the_port_box_red_and_a_good_one_turns_it_back) {
    // The port is given by its full item text, because typing "COM2" is completed before the port
    // is opened.
    port.failing = {"COM2 2F8h"};
    type(port_box(dialog), "COM2");
    EXPECT_TRUE(dialog.port_box_marked());
    EXPECT_EQ(port_box(dialog)->toolTip(), "No such file or directory");
    // Grabs the box anew at each call, so the same lambda can be used before and after the colour
    // changes.
    const auto corner = [&] { return port_box(dialog)->grab().toImage().pixelColor(4, 4); };
    EXPECT_EQ(corner(), QColor(Qt::red)) << "the box is drawn red, not only marked";

    // The open list is not red: the mark belongs to the closed box.
    port_box(dialog)->showPopup();
    QWidget* list = port_box(dialog)->view()->viewport();
    EXPECT_TRUE(list->isVisible());
    EXPECT_NE(list->grab().toImage().pixelColor(list->width() - 3, list->height() - 3),
              QColor(Qt::red));
    port_box(dialog)->hidePopup();

    type(port_box(dialog), "COM1");
    EXPECT_FALSE(dialog.port_box_marked());
    EXPECT_NE(corner(), QColor(Qt::red));
    EXPECT_EQ(port_box(dialog)->toolTip(), "COM1 3F8h") << "the whole name";
    EXPECT_EQ(port.state, Recording_Port::State::open);
    EXPECT_TRUE(sink.errors.empty());
}

// A new baud rate takes effect at once: the port already in the settings is opened again with it,
// and the port text is not changed.
TEST_F(Dialog, picking_a_baud_rate_reopens_the_current_port_at_that_rate) {
    QTest::keyClick(baud_box(dialog), Qt::Key_Down); // from 9600 to the next item
    EXPECT_EQ(state.settings.Baud_Rate, "14400");
    EXPECT_EQ(port.openings.back(), (Recording_Port::Opening{"COM1 3F8h", "14400", "None"}));
    EXPECT_EQ(state.settings.Port_Number, "COM1 3F8h");
}

// Seconds in the field become milliseconds in the settings: "3" gives 3000. A text without a
// number, empty or a lone minus sign, counts as 1 second and gives 1000.
TEST_F(Dialog, ok_stores_the_timeout_writes_the_settings_file_and_hides_the_dialog) {
    const struct {
        const char* spin_text;
        std::int32_t timeout;
    } cases[] = {{"3", 3000}, {"", 1000}, {"-", 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spin_text);
        // Ok hides the dialog, so each round has to show it again.
        dialog.show();
        // The text goes straight into the line edit, since setValue() could not leave the field
        // empty or with a lone "-".
        timeout_field(dialog)->findChild<QLineEdit*>()->setText(c.spin_text);
        ok_button(dialog)->click();
        EXPECT_EQ(state.settings.Timeout_for_command, c.timeout);
        EXPECT_FALSE(dialog.isVisible());
        Port_Settings written;
        // The file is read back into fresh settings, which shows that the value reached the disk
        // and not only the state in memory.
        Load_Settings(written, folder.path());
        EXPECT_EQ(written.Timeout_for_command, c.timeout);
    }
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(Dialog, a_settings_file_that_cannot_be_written_keeps_the_dialog_open) {
    // A folder with the settings file's name makes the write fail whatever the user's rights are,
    // even for root.
    std::filesystem::create_directory(folder.file("Corvane_Programmer.ini"));
    timeout_field(dialog)->setValue(4);
    ok_button(dialog)->click();
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0],
              "Unable to write to " + folder.file("Corvane_Programmer.ini").string());
    EXPECT_TRUE(dialog.isVisible());
    // The timeout is stored before the file is written, so it holds for this session although
    // saving failed.
    EXPECT_EQ(state.settings.Timeout_for_command, 4000);
}

// The port is applied while it is typed, but the timeout waits for Ok. Closing the dialog
// therefore keeps COM3, while the 9 typed for the timeout is gone at the next showing.
TEST_F(Dialog, closing_without_ok_keeps_the_port_writes_nothing_and_drops_the_timeout) {
    state.settings.Timeout_for_command = 2000;
    // The field is filled when the dialog is shown, so hiding and showing it brings in the 2000
    // set above as 2.
    dialog.hide();
    dialog.show();
    type(port_box(dialog), "COM3");
    timeout_field(dialog)->setValue(9);
    dialog.close();
    EXPECT_EQ(state.settings.Port_Number, "COM3 3E8h");
    EXPECT_EQ(port.state, Recording_Port::State::open);
    // Applying the port changes only the settings in memory; the file is left to Ok.
    EXPECT_FALSE(std::filesystem::exists(folder.file("Corvane_Programmer.ini")));
    dialog.show();
    EXPECT_EQ(timeout_field(dialog)->value(), 2);
    EXPECT_EQ(port_box(dialog)->text(), "COM3 3E8h");
}

// Halves go to the even second: 1500 and 2500 both show 2, while 3500 shows 4. The result is then
// kept within 1 to 10, so 400 rounds to 0 and shows 1, and 60000 shows 10.
TEST_F(Dialog, showing_rounds_the_timeout_to_whole_seconds_half_to_even_within_1_to_10) {
    const std::pair<std::int32_t, int> cases[] = {{1000, 1},  {1500, 2},   {2500, 2}, {3500, 4},
                                                  {400, 1},   {60000, 10}, {0, 1},    {-2500, 1},
                                                  {9500, 10}, {10499, 10}};
    for (const auto& [timeout, shown] : cases) {
        // The value is taken over on showing, so the dialog must be hidden first; show() on a
        // visible window would change nothing.
        dialog.hide();
        state.settings.Timeout_for_command = timeout;
        dialog.show();
        EXPECT_EQ(timeout_field(dialog)->value(), shown) << timeout;
    }
}

// Leaving the field corrects only a text that is a number: "15" becomes "10" and "0" becomes "1".
// An empty text stays empty.
TEST_F(Dialog, the_spin_field_brings_a_typed_number_into_range_when_it_loses_the_focus) {
    const std::pair<const char*, const char*> cases[] = {
        {"15", "10"}, {"0", "1"}, {"7", "7"}, {"", ""}};
    for (const auto& [typed, after] : cases) {
        timeout_field(dialog)->findChild<QLineEdit*>()->setText(typed);
        // The loss of focus is sent as an event, so the test does not depend on the window system
        // giving focus.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(timeout_field(dialog), &leave);
        EXPECT_EQ(timeout_field(dialog)->findChild<QLineEdit*>()->text(), after) << typed;
    }
    // The last case left the field empty, and the value read from it is still usable.
    EXPECT_EQ(timeout_field(dialog)->text_value(), 1) << "a text that is no number reads as 1";
}

// The dialog on the real opening code, for reasons that come from the system. The switch works on
// the handle inside the state, so tests can look at that handle directly.
struct Real_Port : testing::Test {
    Recording_Sink sink;
    Port_Opener ports;
    Program_State state;
    Link_Port_Switch port{state.port, ports};
    TForm2 dialog{state, port, sink};

    // Sets the whole text and then calls the change handler once, so just the final text is tried
    // and not each beginning of it, as typing would do.
    void choose(const std::string& port_text) {
        port_box(dialog)->set_text(QString::fromStdString(port_text));
        dialog.ComboBox1Change();
    }
    QString reason() const { return port_box(dialog)->toolTip(); }
};

TEST_F(Real_Port, a_port_that_cannot_be_opened_is_marked_with_its_reason) {
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"/nonexistent/ttyCorvane", "No such file or directory"},
        {"", "no port is chosen"},
        {"/dev/null", "/dev/null: not a serial port"},
    };
    for (const auto& c : cases) {
        choose(c.text);
        // Invalid differs from none: an opening was tried and failed, and the handle keeps that
        // fact.
        EXPECT_TRUE(state.port.is_invalid()) << c.text;
        EXPECT_TRUE(dialog.port_box_marked()) << c.text;
        EXPECT_TRUE(reason().contains(QString::fromStdString(c.reason))) << reason().toStdString();
    }

    // A baud text that is no number: the error goes to the error box, no port stays open.
    state.settings.Baud_Rate = "fast";
    port_box(dialog)->set_text("/nonexistent/ttyCorvane");
    EXPECT_THROW(dialog.ComboBox1Change(), Error);
    // The invalid handle left by the /dev/null case is gone as well, so the old port was closed
    // before the baud text was found to be unusable.
    EXPECT_TRUE(state.port.is_none());
}

// The same device is reached through a symbolic link, so its path differs from the one under which
// it is held. The lock has to be found on the device and not by comparing names.
TEST_F(Real_Port, a_device_held_under_another_name_is_in_use) {
    Pty_Phone phone;
    // The process number keeps test runs at the same time from using one link; a link left by an
    // earlier run is removed before the new one is made.
    const auto link = std::filesystem::path(testing::TempDir()) /
                      ("corvane_dialog_modem." + std::to_string(::getpid()));
    std::filesystem::remove(link);
    std::filesystem::create_symlink(phone.path(), link);
    Port_Handle other = Open_Port(phone.path(), "9600", "None");
    ASSERT_TRUE(other.is_open());

    // The part after the space is a description and not part of the path; the reason below names
    // the path alone.
    choose(link.string() + " USB modem");
    EXPECT_TRUE(dialog.port_box_marked());
    EXPECT_EQ(reason().toStdString(), link.string() + ": in use by another program");
    Close_Port(other);
    // With the other handle closed the very same text opens, so the holder was the only obstacle.
    choose(link.string() + " USB modem");
    EXPECT_FALSE(dialog.port_box_marked());
    std::filesystem::remove(link);
}

// After the port is chosen the test never calls the dialog again. Both the loss and the return of
// the device have to be noticed while the event loop runs, which the waiting macros keep going.
TEST_F(Real_Port, a_device_that_goes_away_turns_the_box_red_until_it_is_back_at_its_path) {
    const auto link = std::filesystem::path(testing::TempDir()) /
                      ("corvane_replugged_modem." + std::to_string(::getpid()));
    auto phone = std::make_unique<Pty_Phone>();
    std::filesystem::remove(link);
    std::filesystem::create_symlink(phone->path(), link);
    choose(link.string());
    ASSERT_FALSE(dialog.port_box_marked()) << reason().toStdString();

    phone->hang_up();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.port_box_marked(), 5000);
    EXPECT_EQ(reason().toStdString(), link.string() + ": the device was disconnected");

    // The new phone has a pseudo-terminal of its own, so the link is made again to point to it.
    // The port text stays the same, and it is by this path that the device is found again.
    phone = std::make_unique<Pty_Phone>();
    std::filesystem::remove(link);
    std::filesystem::create_symlink(phone->path(), link);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.port_box_marked(), 5000);
    EXPECT_EQ(reason().toStdString(), link.string()) << "the port's name, and no reason";
    EXPECT_TRUE(state.port.is_open());
    // The earlier reason must not outlast a successful reopening.
    EXPECT_EQ(state.port.failure(), "");
    std::filesystem::remove(link);
}

// Each machine port is given as path, description and details. The item's text is the path
// followed by the description, or the path alone when there is none, and the details become the
// item's description. Four classic ports and the simulated phone come first, so the first machine
// port has index 5.
TEST(Port_Items, the_simulated_phone_comes_after_the_classic_ports_and_before_the_machine_ports) {
    const auto items =
        port_items({{"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", "FT232R USB UART",
                     "Maker: FTDI\nProduct: FT232R USB UART\nDevice: /dev/ttyUSB0"},
                    {"/dev/ttyACM0", "", "Device: /dev/ttyACM0"}});
    QStringList texts;
    for (const Port_Item& item : items)
        texts << item.text;
    EXPECT_EQ(texts, (QStringList{"COM1 3F8h", "COM2 2F8h", "COM3 3E8h", "COM4 2E8h",
                                  "DEMO simulated phone",
                                  "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0 FT232R USB UART",
                                  "/dev/ttyACM0"}));
    EXPECT_EQ(items[5].description, "Maker: FTDI\nProduct: FT232R USB UART\nDevice: /dev/ttyUSB0");
}

// COM1 and COM4 keep their classic texts and are not added a second time. COM12 begins like COM1
// but is a different port, so it must stay: names are compared whole.
TEST(Port_Items, a_classic_port_that_the_machine_lists_too_is_listed_once) {
    const auto items = port_items({{"COM1", "", "Device: \\\\.\\COM1"},
                                   {"COM4", "Communications Port (COM4)", "Device: \\\\.\\COM4"},
                                   {"COM12", "", "Device: \\\\.\\COM12"}});
    QStringList texts;
    for (const Port_Item& item : items)
        texts << item.text;
    EXPECT_EQ(texts, (QStringList{"COM1 3F8h", "COM2 2F8h", "COM3 3E8h", "COM4 2E8h",
                                  "DEMO simulated phone", "COM12"}));
}

namespace {

// The settings dialog on the real link, with the machine's adapters in a folder of device links
// of its own, where a simulated phone can be plugged in and out.
struct Port_List : testing::Test {
    // Each link in this folder stands for one adapter; the folder and its links are removed with
    // the fixture.
    QTemporaryDir links;
    Recording_Sink sink;
    Port_Opener ports;
    Program_State state;
    Link_Port_Switch port{state.port, ports};
    // The function given to the dialog reads the folder at every call, so links made or removed
    // later are seen.
    TForm2 dialog{state, port, sink, [this] { return machine_ports(links.path().toStdString()); }};
    Operator_Combo_Box* box = port_box(dialog);

    Port_List() {
        dialog.take_port_settings(state.settings);
        dialog.show();
    }
    // A test may end with the list still open, so it is closed while the dialog and the box still
    // exist.
    ~Port_List() override { box->hidePopup(); }

    // Plugging in means making a link to the phone's terminal. The returned path is what the
    // dialog lists and what an operator would type; removing the link unplugs the phone.
    std::string plug_in(const Threaded_Phone& phone, const std::string& name) const {
        const std::string link = links.filePath(QString::fromStdString(name)).toStdString();
        std::filesystem::create_symlink(phone.path(), link);
        return link;
    }
    void type(const QString& keys) {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, keys);
    }
};

} // namespace

// The phone is plugged in after the dialog was made, so its item can only come from reading the
// folder again when the list opens. The test then picks items by keyboard and unplugs the phone to
// see the item go.
TEST_F(Port_List, is_read_again_each_time_it_opens_and_shows_each_port_whole_with_its_description) {
    Pty_Phone phone;
    const std::string link = plug_in(phone, "usb-Corvane_Test_Modem_with_a_long_name_0042-if00");
    const QString item = QString::fromStdString(link);
    EXPECT_EQ(box->findText(item), -1) << "the list of the dialog's creation";

    box->showPopup();
    const int row = box->findText(item);
    // The row is used as an index below, so the test cannot go on without it.
    ASSERT_GE(row, 0) << "the phone plugged in after the dialog was made";
    EXPECT_EQ(box->itemData(row, Qt::ToolTipRole).toString().toStdString(),
              "Device: " + phone.path());
    EXPECT_EQ(box->text(), "COM1 3F8h") << "the box keeps its text";
    EXPECT_TRUE(state.port.is_none()) << "opening the list opens no port";

    // The closed box keeps its size; the list is wide enough for the longest name.
    EXPECT_EQ(box->size(), QSize(89, 21));
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    const int needed = list->fontMetrics().horizontalAdvance(item);
    // Makes sure that the name really is wider than the closed box; otherwise the next check would
    // prove little.
    EXPECT_GT(needed, 89);
    EXPECT_GE(list->viewport()->width(), needed);

    // Ten rows at least, and the simulated phone among them before the machine's ports, in sight
    // without scrolling.
    EXPECT_GE(box->maxVisibleItems(), 10);
    const int demo_row = box->findText(demo_port_item);
    EXPECT_LT(demo_row, row);
    EXPECT_TRUE(
        list->viewport()->rect().contains(list->visualRect(box->model()->index(demo_row, 0))));

    // A picked long name shows its beginning in the closed box, and all of it as the tooltip.
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(box->text(), item);
    // With the cursor at the start the box shows the beginning of the name and not its end.
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 0);
    EXPECT_EQ(box->toolTip(), item);

    box->showPopup();
    list->setCurrentIndex(box->model()->index(demo_row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(box->text(), demo_port_item);
    EXPECT_EQ(state.settings.Port_Number, demo_port_item.toStdString());

    // Removing the link takes the item from the list at the next opening, but does not change the
    // port chosen in the box.
    std::filesystem::remove(link);
    box->showPopup();
    EXPECT_EQ(box->findText(item), -1) << "an unplugged adapter leaves the list";
    EXPECT_EQ(box->text(), demo_port_item);
}

// A typed path is held back while it could still grow into an existing name, and is opened as soon
// as it names a device. Once it neither names nor begins anything, it is tried all the same, so
// that the operator gets a reason.
TEST_F(Port_List, a_typed_path_opens_a_device_only_once_it_names_one) {
    Pty_Phone phone;
    const std::string link = plug_in(phone, "corvane-phone");

    // On the way to a device nothing is opened, and nothing is marked while the text still
    // begins the name of something there.
    for (const char* typed : {"/dev/tty", "/dev/ttyS"}) {
        type(typed);
        EXPECT_EQ(box->text(), typed);
        EXPECT_FALSE(state.port.is_open()) << typed;
        // Whether something begins with "/dev/ttyS" depends on the machine, so the missing mark is
        // only required where it does.
        if (begins_an_existing_path(typed)) {
            EXPECT_FALSE(dialog.port_box_marked()) << typed;
        }
    }
    // Three letters short, the path ends in "corvane-ph", which still begins the link's name. The
    // handle is none and not invalid, so no opening was tried.
    type(QString::fromStdString(link).chopped(3));
    EXPECT_TRUE(state.port.is_none());
    EXPECT_FALSE(dialog.port_box_marked());

    type(QString::fromStdString(link));
    EXPECT_TRUE(state.port.is_open()) << state.port.failure();
    EXPECT_FALSE(dialog.port_box_marked());
    EXPECT_EQ(state.settings.Port_Number, link);

    // A text that can go nowhere any more is tried, and says why it failed.
    type(QString::fromStdString(link) + "x");
    EXPECT_TRUE(state.port.is_invalid());
    EXPECT_TRUE(dialog.port_box_marked());
    EXPECT_TRUE(box->toolTip().contains("No such file or directory"))
        << box->toolTip().toStdString();
    EXPECT_TRUE(sink.errors.empty());
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The station window over a simulated phone with a tray of SIM cards on a pseudo-terminal: the
// test plays the installer, taking each card out and putting the next in when the window says so.
#include "phone/threaded_phone.h"
#include "storage/station_choices.h"
#include "tests/support/phonebooks.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/ui_fixture.h"
#include "ui/station_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>

#include <fstream>

using namespace corvane;
using namespace corvane::test_support;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> fields{"612345678", "698765432", "",         "555",
                                      "4711",      "0",         "600",      "255",
                                      "11110011",  "00000101",  "00000011", "00000011",
                                      "11111111",  "00000000",  "10000001", "01111110"};

Station_Window* open_station(TForm1& form) {
    command(form, "program_batch_action")->trigger();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "station" && window->isVisible())
            return static_cast<Station_Window*>(window);
    ADD_FAILURE() << "no station window";
    return nullptr;
}

std::vector<std::string> column(const Station_Window& station, int column) {
    auto* table = control<QTableWidget>(station, "units");
    std::vector<std::string> texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts.push_back(table->item(row, column)->text().toStdString());
    return texts;
}

std::vector<std::string> events(const Station_Window& station) {
    auto* list = control<QListWidget>(station, "events");
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text().toStdString());
    return texts;
}

std::string next_step(const Station_Window& station) {
    return control<QLabel>(station, "next_step")->text().toStdString();
}

// The main window with a template in its fields, a units file and a phone with a tray of cards.
struct Station_Fixture {
    Shown_Window window;
    Threaded_Phone phone;
    std::vector<Sim_Card> cards;

    explicit Station_Fixture(const std::string& units, int card_count = 2) {
        for (int n = first_entry; n <= last_entry; ++n)
            window.form.model().record().assign(n, fields[static_cast<std::size_t>(n - 81)]);
        std::ofstream(window.folder.file("units.csv")) << units;
        for (int i = 0; i < card_count; ++i) {
            Sim_Card card;
            card.iccid = made_up_iccid(static_cast<std::size_t>(i));
            card.own_number = "+3460000000" + std::to_string(i);
            cards.push_back(card);
        }
        phone.with_phone([&](Simulated_Phone& p) { p.load_tray(cards); });
    }

    Station_Window* station() {
        Station_Window* station = open_station(window.form);
        if (station) {
            control<QLineEdit>(*station, "units_path")
                ->setText(QString::fromStdString(window.folder.file("units.csv").string()));
            control<QLineEdit>(*station, "ports")->setText(QString::fromStdString(phone.path()));
        }
        return station;
    }
    std::vector<std::string> field_texts() {
        std::vector<std::string> texts;
        for (int n = first_entry; n <= last_entry; ++n)
            texts.push_back(window.form.model().record().entry(n));
        return texts;
    }
};

} // namespace

// Two units from the main window's fields on two cards: the window tells the installer to swap
// the card after each, shows each unit done with its SIM, and the main window's fields stay.
TEST(Station_Window, programs_two_units_card_after_card_from_the_fields) {
    Station_Fixture fixture("unit,81,85\nAlpha,611111111,\nBravo,622222222,1234\n");
    Station_Window* station = fixture.station();
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(control<QRadioButton>(*station, "template_fields")->isChecked());

    std::vector<std::string> steps;
    std::vector<std::string> progress_between_sims;
    bool start_enabled = true;
    bool stop_enabled = false;
    QTimer installer;
    QObject::connect(&installer, &QTimer::timeout, [&] {
        const std::string step = next_step(*station);
        if (!steps.empty() && steps.back() == step)
            return;
        steps.push_back(step);
        start_enabled = control<QPushButton>(*station, "start")->isEnabled();
        stop_enabled = control<QPushButton>(*station, "stop")->isEnabled();
        if (step.starts_with("Remove the SIM: unit ")) {
            progress_between_sims.push_back(
                control<QLabel>(*station, "progress_text")->text().toStdString() + "|" +
                std::to_string(control<QProgressBar>(*station, "progress")->value()));
            fixture.phone.with_phone([](Simulated_Phone& p) { p.put_next_sim_in(); });
        }
    });
    installer.start(20);
    QTest::mouseClick(control<QPushButton>(*station, "start"), Qt::LeftButton);
    installer.stop();

    EXPECT_FALSE(start_enabled);
    EXPECT_TRUE(stop_enabled);
    // Nothing of the SIM just programmed stands as the next one's progress.
    EXPECT_FALSE(progress_between_sims.empty());
    for (const std::string& progress : progress_between_sims)
        EXPECT_EQ(progress, "|0");
    EXPECT_NE(
        std::find(steps.begin(), steps.end(), "Remove the SIM: unit Alpha done (next: unit Bravo)"),
        steps.end())
        << testing::PrintToString(steps);
    EXPECT_EQ(column(*station, 0), (std::vector<std::string>{"Alpha", "Bravo"}));
    EXPECT_EQ(column(*station, 1), (std::vector<std::string>{"done", "done"}));
    EXPECT_EQ(column(*station, 2),
              (std::vector<std::string>{fixture.cards[0].iccid, fixture.cards[1].iccid}));
    EXPECT_EQ(events(*station),
              (std::vector<std::string>{
                  "ok: unit Alpha on SIM " + fixture.cards[0].iccid,
                  "ok: unit Bravo on SIM " + fixture.cards[1].iccid,
                  "2 units programmed, 0 failed attempts, 0 SIMs skipped, 0 SIMs refused; 2 of 2 "
                  "units done"}));
    EXPECT_EQ(next_step(*station), "Every unit is programmed");
    EXPECT_TRUE(control<QPushButton>(*station, "start")->isEnabled());

    const auto tray = fixture.phone.with_phone([](Simulated_Phone& p) { return p.tray(); });
    std::vector<std::string> alpha = fields, bravo = fields;
    alpha[0] = "611111111";
    bravo[0] = "622222222";
    bravo[4] = "1234";
    EXPECT_EQ(numbers_in(tray[0].phonebook), alpha);
    EXPECT_EQ(numbers_in(tray[1].phonebook), bravo);
    EXPECT_EQ(fixture.field_texts(), fields);
    EXPECT_TRUE(fixture.window.sink.errors.empty());
}

// Stop while the station waits for the next card: the batch ends with the unit left.
TEST(Station_Window, stop_leaves_the_unit_for_a_later_start) {
    Station_Fixture fixture("unit,81\nAlpha,611111111\nBravo,622222222\n");
    Station_Window* station = fixture.station();
    ASSERT_NE(station, nullptr);

    QTimer installer;
    QObject::connect(&installer, &QTimer::timeout, [&] {
        if (next_step(*station).starts_with("Remove the SIM: unit Alpha done"))
            QTest::mouseClick(control<QPushButton>(*station, "stop"), Qt::LeftButton);
    });
    installer.start(20);
    QTest::mouseClick(control<QPushButton>(*station, "start"), Qt::LeftButton);
    installer.stop();

    EXPECT_EQ(column(*station, 1), (std::vector<std::string>{"done", "waiting"}));
    EXPECT_EQ(events(*station).back(),
              "1 unit programmed, 0 failed attempts, 0 SIMs skipped, 0 SIMs refused; 1 of 2 units "
              "done, 1 left");
    EXPECT_TRUE(next_step(*station).starts_with("Stopped: ")) << next_step(*station);
}

// The main window closed (or the program asked to end by a signal, which closes it) while the
// batch runs: the batch stops at the entry in hand, and the window closes once it has.
TEST(Station_Window, closing_the_main_window_stops_the_batch_and_closes_it_after) {
    Station_Fixture fixture("unit,81\nAlpha,611111111\nBravo,622222222\n");
    Station_Window* station = fixture.station();
    ASSERT_NE(station, nullptr);
    bool closed = false;
    QObject::connect(&fixture.window.form, &TForm1::closed, [&] { closed = true; });
    bool closed_while_running = false;

    QTimer installer;
    QObject::connect(&installer, &QTimer::timeout, [&] {
        if (next_step(*station).starts_with("Remove the SIM: unit Alpha done")) {
            installer.stop();
            fixture.window.form.close();
            closed_while_running = closed;
        }
    });
    installer.start(20);
    QTest::mouseClick(control<QPushButton>(*station, "start"), Qt::LeftButton);

    EXPECT_FALSE(closed_while_running);
    EXPECT_TRUE(closed);
    EXPECT_EQ(column(*station, 1), (std::vector<std::string>{"done", "waiting"}));
    EXPECT_TRUE(next_step(*station).starts_with("Stopped: ")) << next_step(*station);
}

// The window opens with what the last batch was started with, and a start keeps what it starts
// with, a start refused for its units file too.
TEST(Station_Window, opens_with_the_choices_of_the_last_start_and_keeps_those_of_the_next) {
    Station_Fixture fixture("unit,86\nAlpha,4a11\n");
    const fs::path exe_dir = fixture.window.folder.path();
    Station_Choices last;
    last.from_template_file = true;
    last.template_file = "/srv/estate/unit.sim";
    last.units_file = "/srv/estate/units.csv";
    last.ports = "/dev/ttyUSB0,/dev/ttyUSB1";
    last.backup = true;
    Save_Station_Choices(last, exe_dir);

    Station_Window* station = open_station(fixture.window.form);
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(control<QRadioButton>(*station, "template_file_choice")->isChecked());
    EXPECT_EQ(control<QLineEdit>(*station, "template_path")->text(), "/srv/estate/unit.sim");
    EXPECT_EQ(control<QLineEdit>(*station, "units_path")->text(), "/srv/estate/units.csv");
    EXPECT_EQ(control<QLineEdit>(*station, "log_path")->text(), "");
    EXPECT_EQ(control<QLineEdit>(*station, "ports")->text(), "/dev/ttyUSB0,/dev/ttyUSB1");
    EXPECT_TRUE(control<QCheckBox>(*station, "backup")->isChecked());

    control<QRadioButton>(*station, "template_fields")->setChecked(true);
    const std::string units = fixture.window.folder.file("units.csv").string();
    control<QLineEdit>(*station, "units_path")->setText(QString::fromStdString(units));
    control<QLineEdit>(*station, "ports")->setText(QString::fromStdString(fixture.phone.path()));
    control<QCheckBox>(*station, "backup")->setChecked(false);
    QTest::mouseClick(control<QPushButton>(*station, "start"), Qt::LeftButton);
    EXPECT_EQ(next_step(*station), "Nothing was sent: correct the batch and start again");

    Station_Choices next = last;
    next.from_template_file = false;
    next.units_file = units;
    next.ports = fixture.phone.path();
    next.backup = false;
    EXPECT_EQ(Load_Station_Choices(exe_dir), next);
}

// A units file with problems: every one listed, the table empty, nothing sent.
TEST(Station_Window, a_bad_units_file_is_listed_and_nothing_is_sent) {
    Station_Fixture fixture("unit,86\nAlpha,4a11\nAlpha,2\n");
    Station_Window* station = fixture.station();
    ASSERT_NE(station, nullptr);
    QTest::mouseClick(control<QPushButton>(*station, "start"), Qt::LeftButton);

    const auto listed = events(*station);
    const std::string units = fixture.window.folder.file("units.csv").string();
    EXPECT_EQ(listed,
              (std::vector<std::string>{
                  units + " line 2, column 2 (entry 86): '4a11' is not a valid integer value",
                  units + " line 3, column 1: the unit \"Alpha\" is already on line 2"}));
    EXPECT_EQ(next_step(*station), "Nothing was sent: correct the batch and start again");
    EXPECT_EQ(control<QTableWidget>(*station, "units")->rowCount(), 0);
    const auto tray = fixture.phone.with_phone([](Simulated_Phone& p) { return p.tray(); });
    EXPECT_EQ(tray[0].phonebook.used(), 0u);
}

// The window opens on the main window's screen, inside it, on a screen smaller than it is too.
TEST(Station_Window, opens_inside_the_main_window_s_screen) {
    for (const QString name : {"large", "small"}) {
        Shown_Window window(name);
        Station_Window* station = open_station(window.form);
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(station));
        const QRect available = test_screen(name)->availableGeometry();
        EXPECT_TRUE(available.contains(station->frameGeometry()))
            << name.toStdString() << ": " << station->frameGeometry().x() << ","
            << station->frameGeometry().y() << " " << station->frameGeometry().width() << "x"
            << station->frameGeometry().height();
    }
}

// A batch carried on, with a unit programmed again: the window says what the log held, shows the
// unit done before with its SIM, a row for the modem, the whole batch's line and the log's path,
// and the unit chosen goes onto the next SIM.
TEST(Station_Window, program_again_puts_a_done_unit_on_the_next_sim_with_the_batch_in_view) {
    Station_Fixture fixture("unit,81\nAlpha,611111111\nBravo,622222222\n", 3);
    Station_Window* station = fixture.station();
    ASSERT_NE(station, nullptr);
    QTimer installer;
    std::string last_step;
    QObject::connect(&installer, &QTimer::timeout, [&] {
        const std::string step = next_step(*station);
        if (step != std::exchange(last_step, step) && step.starts_with("Remove the SIM"))
            fixture.phone.with_phone([](Simulated_Phone& p) { p.put_next_sim_in(); });
    });
    installer.start(20);
    QTest::mouseClick(control<QPushButton>(*station, "start"), Qt::LeftButton);
    ASSERT_EQ(column(*station, 1), (std::vector<std::string>{"done", "done"}));
    EXPECT_EQ(column(*station, 3),
              (std::vector<std::string>{fixture.cards[0].own_number, fixture.cards[1].own_number}));

    auto* again = control<QPushButton>(*station, "program_again");
    EXPECT_FALSE(again->isEnabled()) << "no unit chosen";
    control<QTableWidget>(*station, "units")->selectRow(0);
    ASSERT_TRUE(again->isEnabled());
    QTest::mouseClick(again, Qt::LeftButton);
    EXPECT_EQ(column(*station, 1), (std::vector<std::string>{"again at the next start", "done"}));
    // The next batch begins with a new SIM in the slot.
    fixture.phone.with_phone([&](Simulated_Phone& p) { p.load_tray({fixture.cards[2]}); });
    QTest::mouseClick(control<QPushButton>(*station, "start"), Qt::LeftButton);
    installer.stop();

    const auto& cards = fixture.cards;
    EXPECT_EQ(events(*station),
              (std::vector<std::string>{
                  "1 of 2 done before; next: Alpha", "ok: unit Alpha on SIM " + cards[2].iccid,
                  "1 unit programmed, 0 failed attempts, 0 SIMs skipped, 0 SIMs refused; 2 of 2 "
                  "units done (1 before this run)"}));
    EXPECT_EQ(column(*station, 1), (std::vector<std::string>{"done", "done"}));
    EXPECT_EQ(column(*station, 2), (std::vector<std::string>{cards[2].iccid, cards[1].iccid}));
    // Alpha's number is its new SIM's, Bravo's comes from the log.
    EXPECT_EQ(column(*station, 3),
              (std::vector<std::string>{cards[2].own_number, cards[1].own_number}));
    auto* lanes = control<QTableWidget>(*station, "lanes");
    ASSERT_EQ(lanes->rowCount(), 1);
    EXPECT_EQ(lanes->item(0, 0)->text().toStdString(), fixture.phone.path());
    EXPECT_EQ(lanes->item(0, 1)->text().toStdString(), "Remove the SIM: unit Alpha done");
    EXPECT_EQ(control<QLabel>(*station, "batch")->text().toStdString(), "2 of 2 done");
    EXPECT_EQ(control<QLabel>(*station, "log_in_use")->text().toStdString(),
              "Log: " + fixture.window.folder.file("units-log.csv").string());
}

// Programmed again while the batch runs, onto a SIM that tells no number of its own: the unit's
// row no longer shows the number of the SIM it was on.
TEST(Station_Window, a_unit_programmed_again_while_running_loses_its_last_sim_s_number) {
    Station_Fixture fixture("unit,81\nAlpha,611111111\nBravo,622222222\n", 3);
    fixture.cards[1].own_number.clear();
    fixture.phone.with_phone([&](Simulated_Phone& p) { p.load_tray(fixture.cards); });
    Station_Window* station = fixture.station();
    ASSERT_NE(station, nullptr);
    QTimer installer;
    std::string last_step;
    bool asked_again = false;
    QObject::connect(&installer, &QTimer::timeout, [&] {
        const std::string step = next_step(*station);
        if (step == std::exchange(last_step, step) || !step.starts_with("Remove the SIM"))
            return;
        if (!std::exchange(asked_again, true)) {
            control<QTableWidget>(*station, "units")->selectRow(0);
            QTest::mouseClick(control<QPushButton>(*station, "program_again"), Qt::LeftButton);
        }
        fixture.phone.with_phone([](Simulated_Phone& p) { p.put_next_sim_in(); });
    });
    installer.start(20);
    QTest::mouseClick(control<QPushButton>(*station, "start"), Qt::LeftButton);
    installer.stop();

    const auto& cards = fixture.cards;
    EXPECT_EQ(column(*station, 2), (std::vector<std::string>{cards[1].iccid, cards[2].iccid}));
    EXPECT_EQ(column(*station, 3), (std::vector<std::string>{"", cards[2].own_number}));
}

// The batch PIN typed into its masked box: one that is no PIN is refused before anything is sent,
// and never quoted; a card that asks for its PIN gets it (and its lock turned off when asked),
// its unit and its number show, and the PIN is in no file afterwards. Closing the window forgets
// it.
TEST(Station_Window, a_batch_pin_typed_in_the_window_unlocks_a_card_and_is_kept_nowhere) {
    const std::string pin = "97531";
    Station_Fixture fixture("unit,81\nAlpha,611111111\n");
    fixture.cards[1].pin = pin;
    // The slot starts empty, so the installer sees the running batch before the locked card goes
    // in.
    fixture.phone.with_phone([&](Simulated_Phone& p) {
        p.load_tray(fixture.cards);
        p.take_sim_out();
    });
    Station_Window* station = fixture.station();
    ASSERT_NE(station, nullptr);
    auto* box = control<QLineEdit>(*station, "batch_pin");
    auto* pin_off = control<QCheckBox>(*station, "pin_off");
    auto* start = control<QPushButton>(*station, "start");
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(pin_off->isEnabled()) << "no PIN typed";

    for (const QString typed : {"123", "123456789", "12a4", "1234 ", "１２３４"}) {
        box->setText(typed);
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_EQ(events(*station), (std::vector<std::string>{
                                        "The batch PIN must be 4 to 8 digits and nothing else."}))
            << typed.toStdString();
        EXPECT_EQ(next_step(*station), "Nothing was sent: correct the batch and start again");
    }
    EXPECT_EQ(fixture.phone.with_phone([](Simulated_Phone& p) { return p.bytes_received(); }), 0u);

    box->clear();
    QTest::keyClicks(box, QString::fromStdString(pin));
    ASSERT_TRUE(pin_off->isEnabled());
    click_button(pin_off);
    ASSERT_TRUE(pin_off->isChecked());
    bool pin_inputs_enabled_while_running = true;
    QTimer installer;
    QObject::connect(&installer, &QTimer::timeout, [&] {
        if (!next_step(*station).starts_with("Insert the next SIM"))
            return;
        installer.stop();
        pin_inputs_enabled_while_running = box->isEnabled() || pin_off->isEnabled();
        fixture.phone.with_phone([](Simulated_Phone& p) { p.put_next_sim_in(); });
    });
    installer.start(20);
    QTest::mouseClick(start, Qt::LeftButton);
    installer.stop();

    EXPECT_FALSE(pin_inputs_enabled_while_running);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(column(*station, 1), (std::vector<std::string>{"done"})) << next_step(*station);
    EXPECT_EQ(column(*station, 2), (std::vector<std::string>{fixture.cards[1].iccid}));
    EXPECT_EQ(column(*station, 3), (std::vector<std::string>{fixture.cards[1].own_number}));
    const auto tray = fixture.phone.with_phone([](Simulated_Phone& p) { return p.tray(); });
    EXPECT_FALSE(tray[1].pin_lock);
    EXPECT_EQ(tray[1].pin_tries, 3);
    for (const std::string& event : events(*station))
        EXPECT_EQ(event.find(pin), std::string::npos) << event;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fixture.window.folder.path()))
        if (entry.is_regular_file()) {
            ++files;
            EXPECT_EQ(read_bytes(entry.path()).find(pin), std::string::npos) << entry.path();
        }
    EXPECT_GE(files, 3) << "the units file, the log and the settings file";

    station->close();
    EXPECT_EQ(box->text(), "");
    // Nor is it left in the box's undo history, which a box that shows its text would give back.
    box->setEchoMode(QLineEdit::Normal);
    box->undo();
    EXPECT_EQ(box->text(), "");
    EXPECT_FALSE(pin_off->isChecked());
}

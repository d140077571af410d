// SPDX-License-Identifier: GPL-3.0-or-later
// Read SIM, Write SIM and Erase SIM from the main window's buttons, against the simulated phone on
// a pseudo-terminal, with the window handling the operator meanwhile.
#include "tests/ui/program_on_phone.h"
#include "ui/check_box_widget.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

using namespace corvane;
using namespace std::chrono_literals;

// The read goes through the phone in entry order while the event loop still runs, so a click made
// early can be overwritten when its entry is read later. The test makes such a click and then
// compares every field with a model filled by hand from the same numbers.
TEST(Phonebook_Buttons, read_fills_the_fields_while_a_click_on_a_check_box_is_handled) {
    // The first text belongs to entry 81, so the empty fourth one leaves entry 84 unused on the
    // phone, and the ninth, "10010001", is entry 89, which check box 7 belongs to.
    const std::vector<std::string> numbers{"611111111", "622222222", "633333333", "",
                                           "4321",      "0",         "300",       "9",
                                           "10010001",  "10000001",  "00000011",  "00000000",
                                           "11110000",  "00000001",  "00000001",  "00000001"};
    Program_On_Phone setup(book_of(numbers));
    auto& form = setup.form();
    setup.run(control<QPushButton>(form, "Btn_Read_"), [&] {
        click_button(check_box(form, 7)); // Foreign Call Enabled: entry 89 is not read yet
        EXPECT_TRUE(form.model().check_box(7).checked());
    });
    // The fields hold what the model's rules make of the entries assigned in order.
    Recording_Sink reference_sink;
    // The expected values come from a second model and not from the list itself, because assigning
    // an entry runs rules. It needs the same start-up rules and the same ascending order to be
    // comparable.
    Main_Form_Model reference(reference_sink, reference_sink);
    reference.run_start_up_rules();
    for (int entry = first_entry; entry <= last_entry; ++entry)
        reference.assign(entry, numbers[entry - first_entry]);
    for (int entry = first_entry; entry <= last_entry; ++entry)
        EXPECT_EQ(form.model().entry(entry), reference.entry(entry)) << entry;
    // Fixed values back up the comparison above, which would also pass if both models were wrong
    // in the same way.
    EXPECT_EQ(form.model().entry(81), "611111111");
    EXPECT_EQ(form.model().entry(84), "");
    EXPECT_FALSE(form.model().check_box(7).checked()) << "the read overwrote the click";
    EXPECT_EQ(form.status_text(), "Reading OK");
    EXPECT_EQ(control<QProgressBar>(form, "ProgressBar1")->value(), 15);
    EXPECT_EQ(setup.sink.beeps, 1);
    EXPECT_TRUE(setup.sink.errors.empty());
}

// The phone starts with an empty phonebook, so whatever is found in it afterwards was put there by
// the write.
TEST(Phonebook_Buttons, write_sends_every_field_as_it_stands_at_its_turn) {
    Program_On_Phone setup;
    auto& form = setup.form();
    // Entry 89 is written after the click, so the click reaches the phone.
    setup.run(control<QPushButton>(form, "Btn_Send_"), [&] { click_button(check_box(form, 7)); });
    EXPECT_EQ(form.model().entry(89), "00010010");
    const Phonebook book = setup.phone.phonebook();
    for (int entry = first_entry; entry <= last_entry; ++entry) {
        const Phonebook_Entry* stored = book.find(entry);
        // Stops the test here, since the next line dereferences the entry.
        ASSERT_NE(stored, nullptr) << entry;
        EXPECT_EQ(stored->number, form.model().entry(entry)) << entry;
    }
    EXPECT_EQ(form.status_text(), "Writing OK");
    EXPECT_EQ(setup.sink.beeps, 1);
}

// The whole record is checked before the first entry is sent. Entries 81 to 83 come before the bad
// one, so a check made only at each entry's turn would already have changed the SIM.
TEST(Phonebook_Buttons, write_of_a_record_with_an_entry_that_cannot_be_sent_touches_nothing) {
    const Phonebook before = book_of({"611111111", "622222222"});
    Program_On_Phone setup(before);
    auto& form = setup.form();
    form.model().assign(84, "1\x1b]0;title\x07");
    const QString status = form.status_text();

    // A plain click instead of setup.run(), which expects the buttons to be disabled by a running
    // operation; here none starts.
    QTest::mouseClick(control<QPushButton>(form, "Btn_Send_"), Qt::LeftButton);

    EXPECT_EQ(setup.sink.errors, std::vector<std::string>{
                                     "Entry 84 cannot be sent to the phone: its character 2 is the "
                                     "control byte 27; nothing was written to the SIM"});
    EXPECT_EQ(setup.phone.phonebook(), before);
    EXPECT_EQ(form.status_text(), status);
    EXPECT_TRUE(setup.buttons_enabled());
    EXPECT_EQ(setup.sink.beeps, 0);
}

TEST(Phonebook_Buttons, erase_empties_the_entries_and_a_refused_select_is_a_phone_error) {
    Program_On_Phone setup(book_of({"611111111", "622222222"}));
    auto& form = setup.form();
    setup.run(control<QPushButton>(form, "Btn_Erase_"));
    EXPECT_EQ(setup.phone.phonebook().used(), 0u);
    EXPECT_EQ(form.status_text(), "Erase OK");
    EXPECT_EQ(form.detail_text(), "");
    EXPECT_EQ(control<QProgressBar>(form, "ProgressBar1")->value(), 15);

    Phone_Options refusing = slow_phone();
    refusing.select_error = true;
    setup.phone.set_options(refusing);
    // Taken after the erase and before the refused read, to show that a read failing at its first
    // command leaves the fields alone.
    const std::string before = form.model().entry(81);
    setup.run(control<QPushButton>(form, "Btn_Read_"));
    EXPECT_EQ(form.status_text(), "Phone error");
    // The reason rests on the status line, which keeps its own text.
    EXPECT_TRUE(form.detail_text().startsWith(
        "The phone refused AT+CPBS=\"SM\" (select the SIM phonebook): ERROR."))
        << form.detail_text().toStdString();
    // The erase left the bar at 15, so 0 shows that the failed read reset it.
    EXPECT_EQ(control<QProgressBar>(form, "ProgressBar1")->value(), 0);
    EXPECT_EQ(form.model().entry(81), before);
    // One beep for the erase and one for the failed read: a failure is signalled too.
    EXPECT_EQ(setup.sink.beeps, 2);
}

// A close request during an operation is put off, not lost: the window stays until the write has
// ended and then closes without being asked again.
TEST(Phonebook_Buttons, closing_the_window_during_an_operation_lets_it_finish_first) {
    Program_On_Phone setup;
    auto& form = setup.form();
    QSignalSpy closed(&form, &TForm1::closed);
    setup.run(control<QPushButton>(form, "Btn_Send_"), [&] {
        form.close();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(closed.count(), 0);
    });
    EXPECT_EQ(form.status_text(), "Writing OK");
    EXPECT_EQ(setup.sink.beeps, 1);
    // Exactly one signal, although the request was first held back and carried out later.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(form.isVisible());
}

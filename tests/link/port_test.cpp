// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_port/demo_line.h"
#include "link/comm_functions.h"
#include "link/line_parity.h"
#include "link/port_names.h"
#include "link/port_opener.h"
#include "model/error.h"
#include "tests/link/free_terminal.h"
#include "tests/link/pty_phone.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace corvane;

// Checks the whole way from a port text to an open line and back. A dialog text is cut to a port
// name, the name becomes a device path, and Open_Port turns path, baud text and parity text into a
// Port_Handle. The handle is in one of three states: none, open, or invalid with a failure text,
// and Close_Port brings it back to none. The later tests cover who may hold a device: one handle
// at a time whatever name it was reached by, the simulated phone behind DEMO included.
TEST(Port_Names, the_dialog_text_gives_the_port_name_and_the_name_the_device) {
    struct Case {
        const char* text;
        const char* name;
        const char* device;
    };
    // COMn maps to ttyS(n-1), so COM1 gives ttyS0 and COM256 gives ttyS255. A zero, a leading zero
    // or trailing letters break the pattern, and the name then just gets /dev/ in front. A name
    // that already holds a slash is left as it stands, and a leading blank leaves an empty name.
    const Case cases[] = {
        {"COM1 3F8h", "COM1", "/dev/ttyS0"},
        {"COM4 2E8h", "COM4", "/dev/ttyS3"},
        {"COM9", "COM9", "/dev/ttyS8"},
        {"com2", "com2", "/dev/ttyS1"},
        {"COM10", "COM10", "/dev/ttyS9"},
        {"COM12 USB", "COM12", "/dev/ttyS11"},
        {"COM256", "COM256", "/dev/ttyS255"},
        {"COM0", "COM0", "/dev/COM0"},
        {"COM01", "COM01", "/dev/COM01"},
        {"COM1x", "COM1x", "/dev/COM1x"},
        {"COM", "COM", "/dev/COM"},
        {"", "", ""},
        {" COM1", "", ""},
        {"/dev/ttyUSB0", "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/ttyUSB0 my modem", "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"ttyUSB0", "ttyUSB0", "/dev/ttyUSB0"},
        {"ttyACM1 Modem", "ttyACM1", "/dev/ttyACM1"},
        {"serial/by-id/usb-x", "serial/by-id/usb-x", "serial/by-id/usb-x"},
        {"DEMO simulated phone", "DEMO", "/dev/DEMO"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(port_name_from_text(c.text), c.name) << c.text;
        // The device comes from the name already cut, not from the text: "COM12 USB" first becomes
        // COM12, then /dev/ttyS11.
        EXPECT_EQ(device_for_port_name(port_name_from_text(c.text)), c.device) << c.text;
    }
    // The command line's names are not cut: at a blank or after four characters.
    EXPECT_EQ(device_for_port_name("/tmp/my modem"), "/tmp/my modem");
    // Eleven digits do not fit a 32-bit int, so the number must be refused rather than wrapped
    // into some ttyS; the name falls back to the plain /dev/ form.
    EXPECT_EQ(device_for_port_name("COM99999999999"), "/dev/COM99999999999");
}

// The match is case-sensitive and takes the whole text, so "odd" and "Odd " (with a blank) both
// end as none. "No" and "None" give the same value, which makes an unknown text indistinguishable
// from a chosen "None".
TEST(Line_Parity, each_text_maps_exactly_and_anything_else_is_none) {
    struct Case {
        const char* text;
        Line_Parity parity;
    };
    const Case cases[] = {
        {"No", Line_Parity::none},   {"Odd", Line_Parity::odd},     {"Even", Line_Parity::even},
        {"Mark", Line_Parity::mark}, {"Space", Line_Parity::space}, {"None", Line_Parity::none},
        {"", Line_Parity::none},     {"odd", Line_Parity::none},    {"EVEN", Line_Parity::none},
        {"mark", Line_Parity::none}, {"SPACE", Line_Parity::none},  {"Odd ", Line_Parity::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parity_from_text(c.text), c.parity) << '"' << c.text << '"';
}

TEST(Open_Port, opens_a_pseudo_terminal_and_close_resets_to_no_port) {
    Pty_Phone phone;
    // One device serves the five rounds, so a round can open it only because the round before
    // closed it.
    for (const char* parity : {"None", "Odd", "Even", "Mark", "Space"}) {
        Port_Handle handle = Open_Port(phone.path(), "9600", parity);
        EXPECT_TRUE(handle.is_open()) << parity << ": " << handle.failure();
        EXPECT_EQ(handle.failure(), "");
        Close_Port(handle);
        EXPECT_TRUE(handle.is_none());
    }
    // A rate the device refuses is no failed open: the line keeps the rate it had.
    Port_Handle handle = Open_Port(phone.path(), "12345678", "None");
    EXPECT_TRUE(handle.is_open());
    Close_Port(handle);
}

TEST(Open_Port, a_port_that_cannot_be_opened_gives_the_failed_value_and_its_reason) {
    Port_Handle handle = Open_Port("/dev/no-such-port", "9600", "None");
    // Invalid and none are separate states: invalid remembers a failed attempt and its reason,
    // none means no port at all. A failed handle has no line, so line() must be checked before
    // use.
    EXPECT_TRUE(handle.is_invalid());
    EXPECT_FALSE(handle.is_none());
    EXPECT_EQ(handle.line(), nullptr);
    EXPECT_NE(handle.failure().find("/dev/no-such-port"), std::string::npos) << handle.failure();
    EXPECT_NE(handle.failure().find("No such file"), std::string::npos) << handle.failure();
    // Closing is allowed on a handle that never opened, and it clears the failed state as well.
    Close_Port(handle);
    EXPECT_TRUE(handle.is_none());

    // Not a serial device at all.
    const test_support::Temp_Folder folder;
    const auto plain = folder / "not_a_port";
    // A directory despite its name: the path exists, so the refusal has to come from what it is
    // and not from a missing file.
    std::filesystem::create_directories(plain);
    EXPECT_TRUE(Open_Port(plain.string(), "9600", "None").is_invalid());

    Port_Handle unnamed = Open_Port("", "9600", "None");
    EXPECT_TRUE(unnamed.is_invalid());
    EXPECT_EQ(unnamed.failure(), "no port is chosen");

    // "tty", on the way to "ttyUSB0" in the port box: never the program's own terminal.
    Port_Handle own = Open_Port("tty", "9600", "None");
    EXPECT_TRUE(own.is_invalid());
    EXPECT_EQ(own.failure(), "/dev/tty: the terminal this program runs in, not a serial port");
    // Nor the terminal its standard input is on.
    Pseudo_Terminal terminal;
    // A second descriptor for the real standard input, needed to put it back after the terminal
    // has taken its place.
    const int saved_input = dup(STDIN_FILENO);
    // O_NOCTTY keeps this open from making the pseudo-terminal the controlling terminal, which
    // would be a different reason for refusing it.
    const int on_terminal = open(terminal.device_path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(on_terminal, 0);
    dup2(on_terminal, STDIN_FILENO);
    // The attempt has to fall between the two dup2 calls, while standard input is on the terminal.
    // Its result is checked only after standard input is restored.
    own = Open_Port(terminal.device_path(), "9600", "None");
    dup2(saved_input, STDIN_FILENO);
    close(saved_input);
    close(on_terminal);
    EXPECT_TRUE(own.is_invalid());
    EXPECT_TRUE(Open_Port(terminal.device_path(), "9600", "None").is_open()) << "once it is not";
}

TEST(Open_Port, any_two_names_of_one_device_exclude_each_other_until_it_is_closed) {
    const test_support::Free_Terminal line;
    test_support::hand_to_unprivileged(line.device_path());
    const test_support::Temp_Folder folder;
    const std::string by_id = (folder / "usb-modem-if00").string();
    const std::string chained = (folder / "modem").string();
    std::filesystem::create_symlink(line.device_path(), by_id);
    // A link to a link, so finding the device from this name takes two steps.
    std::filesystem::create_symlink(by_id, chained);

    const std::string names[] = {line.device_path(), by_id, chained};
    std::string expected;
    // Three names give nine ordered pairs, a name paired with itself among them. The expected
    // report is put together in the same order as the child's loops, since the two are compared as
    // one text.
    for (const std::string& first_name : names)
        for (const std::string& second_name : names)
            expected += first_name + ", then " + second_name + ": " + second_name +
                        ": in use by another program; opened once the first was closed\n";
    // As a user without root's rights, whom the system keeps out of a device that is open for
    // one program alone before any lock is looked at.
    const auto outcome = test_support::ask_in_child(
        true, [] {},
        [&] {
            std::string said;
            for (const std::string& first_name : names)
                for (const std::string& second_name : names) {
                    Port_Handle first = Open_Port(first_name, "9600", "None");
                    // A first open that fails ends the report early with its reason, which then
                    // shows up in the comparison with the expected text.
                    if (!first.is_open())
                        return said + first_name + ": " + first.failure();
                    Port_Handle second = Open_Port(second_name, "9600", "None");
                    said += first_name + ", then " + second_name + ": " + second.failure();
                    Close_Port(first);
                    // This handle is not closed by hand: it goes out of scope at the end of the
                    // round, and the next pair's first open depends on the device being free by
                    // then.
                    second = Open_Port(second_name, "9600", "None");
                    said += second.is_open() ? "; opened once the first was closed\n"
                                             : "; still refused: " + second.failure() + "\n";
                }
            return said;
        });
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.answer, expected);
}

TEST(Open_Port, a_bad_baud_text_raises_the_conversion_error_before_anything_is_opened) {
    Pty_Phone phone;
    // Empty, capital letters O in place of zeros, and a trailing blank: the conversion neither
    // trims nor stops at the first bad character.
    for (const char* baud : {"", "96OO", "9600 "}) {
        try {
            Port_Handle handle = Open_Port(phone.path(), baud, "None");
            ADD_FAILURE() << "'" << baud << "' was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), "'" + std::string(baud) + "' is not a valid integer value");
        }
        // Opening the same device with a good rate right after the exception shows that the failed
        // call did not keep it.
        Port_Handle handle = Open_Port(phone.path(), "9600", "None");
        EXPECT_TRUE(handle.is_open()) << "the device was left held: " << handle.failure();
    }
    // The rate is converted before the port is looked for, so a bad one throws even where the name
    // could not be opened.
    EXPECT_THROW(Open_Port("DEMO", "fast", "None"), Error);
}

TEST(Port_Opener, the_demo_port_is_the_phone_the_program_provides) {
    Demo_Phone demo;
    Port_Opener ports;
    // A fresh Port_Opener treats DEMO as a port it cannot open until provide_demo_port has been
    // called on it.
    EXPECT_TRUE(ports.Open_Port("DEMO", "9600", "None").is_invalid()) << "none provided yet";
    provide_demo_port(ports, demo);

    Port_Handle handle = ports.Open_Port("DEMO", "9600", "None");
    ASSERT_TRUE(handle.is_open());
    Port_Handle second = ports.Open_Port("DEMO", "9600", "None");
    EXPECT_EQ(second.failure(), "DEMO: in use by another program") << "held once at a time";
    // Stored while the port is open and looked up after a close and reopen: the phonebook belongs
    // to the Demo_Phone, so it outlives the handle.
    demo.phone().phonebook().store(85, {"42", 129, ""});
    Close_Port(handle);
    // This call takes the dialog's text and cuts it at the blank, so "DEMO phone" reaches DEMO;
    // Open_Port on the same object wants the exact name.
    handle = ports.open_configured_port({"DEMO phone", "19200", "None", 1000});
    ASSERT_TRUE(handle.is_open());
    EXPECT_EQ(demo.phone().phonebook().find(85)->number, "42");
    Close_Port(handle);

    EXPECT_TRUE(ports.Open_Port("DEMO2", "9600", "None").is_invalid()) << "matched exactly";
    EXPECT_THROW(ports.Open_Port("DEMO", "fast", "None"), Error);
    // Two programs, two phones.
    Demo_Phone other;
    Port_Opener other_ports;
    provide_demo_port(other_ports, other);
    // Kept open while the other opener opens its own DEMO, so the hold is per phone and not shared
    // through the name.
    handle = ports.Open_Port("DEMO", "9600", "None");
    EXPECT_TRUE(other_ports.Open_Port("DEMO", "9600", "None").is_open());
}

TEST(Close_Port, bytes_received_and_not_read_are_thrown_away) {
    Pseudo_Terminal line;
    Port_Handle handle = Open_Port(line.device_path(), "9600", "None");
    ASSERT_TRUE(handle.is_open());
    ASSERT_EQ(write(line.master(), "stale", 5), 5);
    // Gives the five bytes time to reach the device side, so that they are waiting unread when the
    // port closes.
    QThread::msleep(50);
    Close_Port(handle);

    handle = Open_Port(line.device_path(), "9600", "None");
    ASSERT_TRUE(handle.is_open());
    QElapsedTimer waited;
    waited.start();
    std::optional<char> byte;
    // Qt passes incoming data on through the event loop, so events must run between reads. The
    // loop stops at the first byte or after about 200 ms, and a leftover "s" from "stale" would
    // end it early.
    while (!byte && waited.elapsed() < 200) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        byte = handle.line()->read_byte();
    }
    EXPECT_EQ(byte, std::nullopt);
}

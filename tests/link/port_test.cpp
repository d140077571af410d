#include "comm_functions.h"
#include "demo_line.h"
#include "error.h"
#include "line_parity.h"
#include "port_names.h"
#include "pty_phone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace corvane;

TEST(Port_Names, the_dialog_text_gives_the_port_name_and_the_name_the_device) {
    struct Case {
        const char* text;
        const char* name;
        const char* device;
    };
    const Case cases[] = {
        {"COM1 3F8h", "COM1", "/dev/ttyS0"},
        {"COM4 2E8h", "COM4", "/dev/ttyS3"},
        {"COM9", "COM9", "/dev/ttyS8"},
        {"com2", "com2", "/dev/ttyS1"},
        {"COM10", "COM1", "/dev/ttyS0"},
        {"COM0", "COM0", "COM0"},
        {"COM", "COM", "COM"},
        {"", "", ""},
        {"/dev/ttyUSB0", "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/ttyUSB0 my modem", "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"ttyUSB0", "ttyU", "ttyU"},
        {"DEMO phone", "DEMO", "DEMO"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(port_name_from_text(c.text), c.name) << c.text;
        EXPECT_EQ(device_for_port_name(port_name_from_text(c.text)), c.device) << c.text;
    }
    EXPECT_TRUE(is_demo_port_name("DEMO"));
    EXPECT_TRUE(is_demo_port_name("DEMO2"));
    EXPECT_FALSE(is_demo_port_name("Demo"));
    EXPECT_FALSE(is_demo_port_name("DEM"));
}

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
    for (const char* parity : {"None", "Odd", "Even", "Mark", "Space"}) {
        Port_Handle handle = Open_Port(phone.path(), "9600", parity);
        EXPECT_TRUE(handle.is_open()) << parity << ": " << last_open_error();
        EXPECT_EQ(last_open_error(), "");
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
    EXPECT_TRUE(handle.is_invalid());
    EXPECT_FALSE(handle.is_none());
    EXPECT_EQ(handle.line(), nullptr);
    EXPECT_NE(last_open_error().find("/dev/no-such-port"), std::string::npos) << last_open_error();
    EXPECT_NE(last_open_error().find("No such file"), std::string::npos) << last_open_error();
    Close_Port(handle);
    EXPECT_TRUE(handle.is_none());

    // Not a serial device at all.
    const auto plain = std::filesystem::path(testing::TempDir()) / "not_a_port";
    std::filesystem::remove(plain);
    std::filesystem::create_directories(plain);
    EXPECT_TRUE(Open_Port(plain.string(), "9600", "None").is_invalid());
}

TEST(Open_Port, a_port_held_by_this_program_is_busy_until_closed) {
    Pty_Phone phone;
    Port_Handle first = Open_Port(phone.path(), "9600", "None");
    ASSERT_TRUE(first.is_open());
    Port_Handle second = Open_Port(phone.path(), "9600", "None");
    EXPECT_TRUE(second.is_invalid());
    EXPECT_NE(last_open_error().find("in use"), std::string::npos) << last_open_error();
    Close_Port(first);
    second = Open_Port(phone.path(), "9600", "None");
    EXPECT_TRUE(second.is_open()) << last_open_error();
}

TEST(Open_Port, a_bad_baud_text_raises_the_conversion_error_before_anything_is_opened) {
    Pty_Phone phone;
    for (const char* baud : {"", "96OO", "9600 "}) {
        try {
            Port_Handle handle = Open_Port(phone.path(), baud, "None");
            ADD_FAILURE() << "'" << baud << "' was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), "'" + std::string(baud) + "' is not a valid integer value");
        }
        Port_Handle handle = Open_Port(phone.path(), "9600", "None");
        EXPECT_TRUE(handle.is_open()) << "the device was left held: " << last_open_error();
    }
    EXPECT_THROW(Open_Port("DEMO", "fast", "None"), Error);
}

TEST(Open_Port, the_demo_port_is_one_phone_for_the_whole_run) {
    Port_Handle handle = Open_Port("DEMO", "9600", "None");
    ASSERT_TRUE(handle.is_open());
    EXPECT_TRUE(Open_Port("DEMO", "9600", "None").is_invalid()) << "held once at a time";
    demo_phone().phonebook().store(85, {"42", 129, ""});
    Close_Port(handle);
    handle = open_configured_port({"DEMO phone", "19200", "None", 1000});
    ASSERT_TRUE(handle.is_open());
    EXPECT_EQ(demo_phone().phonebook().find(85)->number, "42");
    Close_Port(handle);
    demo_phone().phonebook().erase(85);
}

TEST(Close_Port, bytes_received_and_not_read_are_thrown_away) {
    Pseudo_Terminal line;
    Port_Handle handle = Open_Port(line.device_path(), "9600", "None");
    ASSERT_TRUE(handle.is_open());
    ASSERT_EQ(write(line.master(), "stale", 5), 5);
    QThread::msleep(50);
    Close_Port(handle);

    handle = Open_Port(line.device_path(), "9600", "None");
    ASSERT_TRUE(handle.is_open());
    QElapsedTimer waited;
    waited.start();
    std::optional<char> byte;
    while (!byte && waited.elapsed() < 200) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        byte = handle.line()->read_byte();
    }
    EXPECT_EQ(byte, std::nullopt);
}

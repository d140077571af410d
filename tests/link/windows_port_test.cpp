// SPDX-License-Identifier: GPL-3.0-or-later
// The serial ports of Windows: their names, what is refused before anything is opened, and, with
// a phone on a COM port, the exchange through the communications API.
#include "link/comm_functions.h"
#include "link/port_names.h"
#include "link/qt_phone_link.h"
#include "link/serial_device.h"
#include "model/error.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace corvane;

TEST(Windows_Ports, names_lead_to_the_device_namespace) {
    struct Case {
        std::string name, device, shown;
    };
    const std::vector<Case> cases{
        {"COM1", "\\\\.\\COM1", "COM1"},
        {"com12", "\\\\.\\com12", "com12"},
        {"\\\\.\\COM256", "\\\\.\\COM256", "COM256"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(device_for_port_name(c.name), c.device);
        EXPECT_EQ(port_name_of_device(device_for_port_name(c.name)), c.shown);
        EXPECT_EQ(not_a_serial_device(device_for_port_name(c.name)), "");
    }
}

// Every other device of the namespace (a disk, a pipe, a console) is refused without opening it.
TEST(Windows_Ports, only_com_ports_are_opened) {
    for (const char* name : {"PhysicalDrive0", "CONOUT$", "\\\\.\\pipe\\corvane", "LPT1", "COM"}) {
        SCOPED_TRACE(name);
        const Port_Handle port = Open_Port(name, "9600", "None");
        EXPECT_TRUE(port.is_invalid());
        EXPECT_EQ(port.failure(), port_name_of_device(device_for_port_name(name)) +
                                      ": not a serial port; Windows names its serial ports COM1, "
                                      "COM2, ...");
        EXPECT_FALSE(is_serial_device(device_for_port_name(name)));
    }
}

TEST(Windows_Ports, a_port_that_is_not_there_says_so) {
    const Port_Handle port = Open_Port("COM199", "9600", "None");
    EXPECT_TRUE(port.is_invalid());
    EXPECT_EQ(port.failure(), "COM199: no such port on this computer");
    EXPECT_FALSE(is_serial_device(device_for_port_name("COM199")));
    EXPECT_THROW(Open_Port("COM199", "fast", "None"), Error);
}

namespace {

// The phone simulator's port, mapped to a COM port by scripts/windows-test.sh.
const char* phone_port() {
    return std::getenv("CORVANE_TEST_PORT");
}

Verdict send(Qt_Phone_Link& link, const std::string& command) {
    link.exchange().Command_Text = command + "\r\n";
    return link.exchange().Send_Command();
}

} // namespace

TEST(Windows_Ports, a_phone_on_a_com_port_answers_and_the_port_is_held_alone) {
    if (!phone_port())
        GTEST_SKIP() << "no phone on a COM port (CORVANE_TEST_PORT)";
    const std::string name = phone_port();
    ASSERT_TRUE(is_serial_device(device_for_port_name(name)));
    Port_Handle port = Open_Port(name, "9600", "None");
    ASSERT_TRUE(port.is_open()) << port.failure();
    EXPECT_EQ(Open_Port(name, "9600", "None").failure(), name + ": in use by another program");

    Port_Settings settings;
    settings.Timeout_for_command = 2000;
    Qt_Phone_Link link(port, settings);
    // An operation begins at the alignment point, which also learns whether the phone echoes.
    EXPECT_TRUE(link.exchange().align().ok());
    EXPECT_TRUE(send(link, "AT+CPBS=\"SM\"").ok());
    EXPECT_TRUE(send(link, "AT+CPBW=81,\"12345\",129,\"\"").ok());
    const Verdict read = send(link, "AT+CPBR=81");
    EXPECT_TRUE(read.ok());
    EXPECT_TRUE(link.exchange().CPBR_Line.starts_with("+CPBR: 81,\"12345\"")) << link.exchange().CPBR_Line;
    EXPECT_EQ(send(link, "AT+CPBR=999").kind, Verdict::Kind::error);

    // The port is free again once closed, and opens anew.
    Close_Port(port);
    port = Open_Port(name, "9600", "None");
    EXPECT_TRUE(port.is_open()) << port.failure();
}

// The wait for an answer is the system's: an answer that comes late costs no CPU meanwhile.
TEST(Windows_Ports, a_wait_for_the_phone_sleeps) {
    if (!phone_port())
        GTEST_SKIP() << "no phone on a COM port (CORVANE_TEST_PORT)";
    Port_Handle port = Open_Port(phone_port(), "9600", "None");
    ASSERT_TRUE(port.is_open()) << port.failure();
    Port_Settings settings;
    settings.Timeout_for_command = 1000;
    Qt_Phone_Link link(port, settings);
    FILETIME created, ended, kernel_before, user_before, kernel_after, user_after;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel_before, &user_before);
    QElapsedTimer clock;
    clock.start();
    // scripts/windows-test.sh's phone leaves location 95 unanswered.
    const Verdict verdict = send(link, "AT+CPBR=95");
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel_after, &user_after);
    const auto ticks = [](FILETIME t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    const double cpu_ms =
        (ticks(kernel_after) - ticks(kernel_before) + ticks(user_after) - ticks(user_before)) / 1e4;
    EXPECT_TRUE(verdict.kind == Verdict::Kind::timed_out);
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(cpu_ms, 0.25 * clock.elapsed()) << cpu_ms << " ms of CPU in " << clock.elapsed() << " ms";
}

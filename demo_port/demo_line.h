// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/port_handle.h"
#include "link/port_opener.h"
#include "link/serial_line.h"
#include "phone/simulated_phone.h"

#include <QTimer>

#include <cstdint>
#include <string>

namespace corvane {

// The simulated phone that the "DEMO" port reaches. The program keeps one for its whole run, so
// that what is written to its phonebook can be read back until the program ends. Like a real
// port it is held by one line at a time.
class Demo_Phone {
public:
    // An open line to the phone, or a failed handle while another line holds it.
    Port_Handle open(std::int32_t baud);

    Simulated_Phone& phone() { return m_phone; }

private:
    friend class Demo_Line;
    Simulated_Phone m_phone;
    bool m_in_use = false;
};

// Makes `demo` the port that `opener` opens under the name "DEMO".
void provide_demo_port(Port_Opener& opener, Demo_Phone& demo);

// A line to the demo phone inside the program. While the phone has bytes on their way, a timer
// wakes the event loop when the next one is due, so a wait for them sleeps as it does on a real
// port.
class Demo_Line final : public Serial_Line {
public:
    explicit Demo_Line(Demo_Phone& demo);
    ~Demo_Line() override;

    void purge_transmit() override {}
    void purge_receive() override;
    void write_byte(char byte) override;
    std::optional<char> read_byte() override;
    void close() override;

private:
    void wake_when_due();

    Demo_Phone& m_demo;
    std::string m_arrived; // bytes the phone has delivered and nobody has read yet
    QTimer m_wake;
    bool m_open = true;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/line_parity.h"
#include "link/reopen_guard.h"
#include "link/serial_line.h"

#include <QSerialPort>

#include <cstdint>
#include <memory>
#include <string>

namespace corvane {

// A serial device driven through Qt SerialPort: a raw 8-bit line, one stop bit, no flow control,
// RTS on and DTR off, opened for this program alone. The device itself is locked, not only the
// name it was opened by, so a symlink to it and the node it points to exclude each other.
// When the device goes away (a read error, a hang-up) the line lets it go and says so, and
// reconnect() opens the same device when it is back at the path (see reopen_guard.h): never a
// pseudo-terminal's number that another program may have now.
class Qt_Serial_Line final : public Serial_Line {
public:
    // nullptr when the device cannot be opened, with the system's reason in `why`. A baud rate or
    // modem-line setting the device refuses is no failure: the line keeps what it had. A lock
    // file left by a program that has ended is removed where this user may (see stale_lock.h).
    static std::unique_ptr<Qt_Serial_Line> open(const std::string& device, std::int32_t baud,
                                                Line_Parity parity, std::string& why);
    ~Qt_Serial_Line() override;

    void purge_transmit() override;
    void purge_receive() override;
    void write_byte(char byte) override;
    std::optional<char> read_byte() override;
    void close() override;
    std::string gone_reason() const override;
    bool gone_for_good() const override { return m_released && m_reopen_guard.gone_for_good(); }
    bool reconnect() override;
    void on_presence_change(std::function<void()> changed) override;

    // The device went away under the line and has been let go.
    bool released() const { return m_released; }

private:
    Qt_Serial_Line(std::string device, std::int32_t baud, Line_Parity parity);
    bool open_device(std::string& why);
    void on_error(QSerialPort::SerialPortError error);

    const std::string m_device;
    const std::int32_t m_baud;
    const Line_Parity m_parity;
    QSerialPort m_port;
    bool m_released = false;
    Reopen_Guard m_reopen_guard;
    std::function<void()> m_presence_changed;
};

} // namespace corvane

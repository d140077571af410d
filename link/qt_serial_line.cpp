// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/qt_serial_line.h"

#include "link/busy_port.h"
#include "link/device_hangup.h"
#include "link/device_lock.h"
#include "link/serial_device.h"
#include "link/stale_lock.h"

#include <QFile>
#include <QMetaObject>

#include <cerrno>

namespace corvane {

namespace {

constexpr qint64 receive_queue = 2048;

QSerialPort::Parity qt_parity(Line_Parity parity) {
    switch (parity) {
    case Line_Parity::none:
        return QSerialPort::NoParity;
    case Line_Parity::odd:
        return QSerialPort::OddParity;
    case Line_Parity::even:
        return QSerialPort::EvenParity;
    case Line_Parity::mark:
        return QSerialPort::MarkParity;
    case Line_Parity::space:
        return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

enum class Refusal { locked, busy, other };

// Qt reports both a lock file it cannot take and a device that another program opened for itself
// alone (which only root may open as well) as permission errors; their texts tell them apart.
Refusal refusal_of(const QSerialPort& port) {
    if (port.error() != QSerialPort::PermissionError)
        return Refusal::other;
    if (port.errorString() == QSerialPort::tr("Permission error while locking the device"))
        return Refusal::locked;
    if (port.errorString() == qt_error_string(EBUSY))
        return Refusal::busy;
    return Refusal::other;
}

std::string open_failure(const std::string& device, const QSerialPort& port) {
    if (refusal_of(port) != Refusal::other)
        return busy_port_reason(device);
    return device + ": " + port.errorString().toStdString();
}

// Qt removes a lock file whose process has ended itself, but only where the file is in its own
// form and the user may remove it. Any other such file is looked at here.
bool open_port(QSerialPort& port, const std::string& device, const std::string& node,
               std::string& why) {
    if (port.open(QIODevice::ReadWrite))
        return true;
    if (refusal_of(port) == Refusal::locked) {
        if (const auto stale = stale_lock_of(node)) {
            if (!remove_stale_lock(*stale)) {
                why = stale_lock_reason(device, *stale);
                return false;
            }
            if (port.open(QIODevice::ReadWrite))
                return true;
        }
        // With no lock file in the way, the serial layer could not write its own.
        if (refusal_of(port) == Refusal::locked)
            if (auto unwritable = unwritable_lock_reason(device, node)) {
                why = std::move(*unwritable);
                return false;
            }
    }
    why = open_failure(device, port);
    return false;
}

} // namespace

Qt_Serial_Line::Qt_Serial_Line(std::string device, std::int32_t baud, Line_Parity parity)
    : m_device(std::move(device)), m_baud(baud), m_parity(parity) {
    QObject::connect(&m_port, &QSerialPort::errorOccurred,
                     [this](QSerialPort::SerialPortError error) { on_error(error); });
}

Qt_Serial_Line::~Qt_Serial_Line() = default;

std::unique_ptr<Qt_Serial_Line> Qt_Serial_Line::open(const std::string& device, std::int32_t baud,
                                                     Line_Parity parity, std::string& why) {
    std::unique_ptr<Qt_Serial_Line> line(new Qt_Serial_Line(device, baud, parity));
    if (!line->open_device(why))
        return nullptr;
    return line;
}

bool Qt_Serial_Line::open_device(std::string& why) {
    // The serial layer names its lock file after the path it opens: opened by its node, the
    // device is locked as other serial programs lock it (LCK..ttyUSB0, LCK..pts_3), whatever link
    // led to it. The link is followed afresh at every opening.
    const std::string node = device_node(m_device);
    m_port.setPortName(QFile::decodeName(QByteArray::fromStdString(node)));
    if (!open_port(m_port, m_device, node, why))
        return false;
    if (!lock_open_device(m_port.handle())) {
        m_port.close();
        why = busy_port_reason(m_device);
        return false;
    }
    why.clear();
    m_reopen_guard.opened(m_device);
    // No result below is looked at: a setting the device refuses leaves what it had, and on a
    // pseudo-terminal the modem lines cannot be set at all.
    m_port.setBaudRate(m_baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(qt_parity(m_parity));
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setReadBufferSize(receive_queue);
    m_port.setRequestToSend(true);
    m_port.setDataTerminalReady(false);
    m_port.clearError();
    return true;
}

void Qt_Serial_Line::on_error(QSerialPort::SerialPortError error) {
    if (m_released)
        return;
    // When the far end goes away, Qt reports a read error on every pass of the event loop and the
    // port stays open. Let the device go at the first one; the close waits for the event loop
    // because the port is in the middle of its own read handler.
    if (error == QSerialPort::ReadError && !device_hung_up(m_port.handle())) {
        // A read that found nothing is reported as a read error too, with whatever error text
        // was left over: the device is still there, and the wait for the answer goes on.
        m_port.clearError();
        return;
    }
    if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError) {
        m_released = true;
        QMetaObject::invokeMethod(
            &m_port,
            [this] {
                if (m_released) // and not reconnected in the meantime
                    m_port.close();
            },
            Qt::QueuedConnection);
        if (m_presence_changed)
            m_presence_changed();
    }
}

std::string Qt_Serial_Line::gone_reason() const {
    if (!m_released)
        return {};
    if (gone_for_good())
        return m_device + ": the program at the other end of this pseudo-terminal ended; choose "
                          "the port again";
    return m_device + ": the device was disconnected";
}

bool Qt_Serial_Line::reconnect() {
    if (!m_released)
        return true;
    if (m_port.isOpen())
        m_port.close();
    if (!m_reopen_guard.may_reopen(m_device))
        return false;
    std::string why;
    if (!open_device(why))
        return false;
    m_released = false;
    if (m_presence_changed)
        m_presence_changed();
    return true;
}

void Qt_Serial_Line::on_presence_change(std::function<void()> changed) {
    m_presence_changed = std::move(changed);
}

void Qt_Serial_Line::purge_transmit() {
    if (!m_released)
        m_port.clear(QSerialPort::Output);
}

void Qt_Serial_Line::purge_receive() {
    if (!m_released)
        m_port.clear(QSerialPort::Input);
}

void Qt_Serial_Line::write_byte(char byte) {
    if (m_released || !m_port.isOpen())
        return;
    m_port.putChar(byte);
    m_port.flush();
}

std::optional<char> Qt_Serial_Line::read_byte() {
    if (m_released || !m_port.isOpen())
        return std::nullopt;
    // Also when nothing is buffered: the empty read is what lets the port read on once a full
    // receive buffer has been drained.
    char byte = 0;
    if (m_port.getChar(&byte))
        return byte;
    return std::nullopt;
}

void Qt_Serial_Line::close() {
    if (!m_port.isOpen())
        return;
    if (!m_released) {
        m_port.setDataTerminalReady(false);
        m_port.setRequestToSend(false);
        m_port.clear(QSerialPort::Input);
    }
    m_port.close();
}

} // namespace corvane

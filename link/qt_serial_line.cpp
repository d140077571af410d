#include "qt_serial_line.h"

#include <QMetaObject>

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

std::string open_failure(const std::string& device, const QSerialPort& port) {
    // Qt reports a port held by another program as a failure to lock it.
    if (port.error() == QSerialPort::PermissionError &&
        port.errorString().contains(QLatin1String("lock")))
        return device + ": in use by another program";
    return device + ": " + port.errorString().toStdString();
}

} // namespace

Qt_Serial_Line::Qt_Serial_Line() {
    QObject::connect(&port_, &QSerialPort::errorOccurred,
                     [this](QSerialPort::SerialPortError error) { on_error(error); });
}

Qt_Serial_Line::~Qt_Serial_Line() = default;

std::unique_ptr<Qt_Serial_Line> Qt_Serial_Line::open(const std::string& device, std::int32_t baud,
                                                     Line_Parity parity, std::string& why) {
    std::unique_ptr<Qt_Serial_Line> line(new Qt_Serial_Line);
    QSerialPort& port = line->port_;
    port.setPortName(QString::fromStdString(device));
    if (!port.open(QIODevice::ReadWrite)) {
        why = open_failure(device, port);
        return nullptr;
    }
    why.clear();
    // No result below is looked at: a setting the device refuses leaves what it had, and on a
    // pseudo-terminal the modem lines cannot be set at all.
    port.setBaudRate(baud);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(qt_parity(parity));
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    port.setReadBufferSize(receive_queue);
    port.setRequestToSend(true);
    port.setDataTerminalReady(false);
    port.clearError();
    return line;
}

void Qt_Serial_Line::on_error(QSerialPort::SerialPortError error) {
    if (released_)
        return;
    // When the far end goes away, Qt reports a read error on every pass of the event loop and the
    // port stays open. Let the device go at the first one; the close waits for the event loop
    // because the port is in the middle of its own read handler.
    if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError) {
        released_ = true;
        QMetaObject::invokeMethod(
            &port_, [this] { port_.close(); }, Qt::QueuedConnection);
    }
}

void Qt_Serial_Line::purge_transmit() {
    if (!released_)
        port_.clear(QSerialPort::Output);
}

void Qt_Serial_Line::purge_receive() {
    if (!released_)
        port_.clear(QSerialPort::Input);
}

void Qt_Serial_Line::write_byte(char byte) {
    if (released_ || !port_.isOpen())
        return;
    port_.putChar(byte);
    port_.flush();
}

std::optional<char> Qt_Serial_Line::read_byte() {
    if (released_ || !port_.isOpen())
        return std::nullopt;
    // Also when nothing is buffered: the empty read is what lets the port read on once a full
    // receive buffer has been drained.
    char byte = 0;
    if (port_.getChar(&byte))
        return byte;
    return std::nullopt;
}

void Qt_Serial_Line::close() {
    if (!port_.isOpen())
        return;
    if (!released_) {
        port_.setDataTerminalReady(false);
        port_.setRequestToSend(false);
        port_.clear(QSerialPort::Input);
    }
    port_.close();
}

} // namespace corvane

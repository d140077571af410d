#include "link/qt_serial_line.h"

#include "link/busy_port.h"

#include <QFile>
#include <QMetaObject>

#include <cerrno>
#include <sys/file.h>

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

std::string in_use(const std::string& device) {
    return busy_port_reason(device);
}

std::string open_failure(const std::string& device, const QSerialPort& port) {
    // Qt reports a port held by another program as a failure to lock it.
    if (port.error() == QSerialPort::PermissionError &&
        port.errorString().contains(QLatin1String("lock")))
        return in_use(device);
    return device + ": " + port.errorString().toStdString();
}

// Qt locks the name the port was opened by. Every name of one device shares its open file, so a
// lock on the descriptor keeps out an opener that came by a symlink or by the node itself.
bool lock_device(QSerialPort& port) {
    return ::flock(static_cast<int>(port.handle()), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

} // namespace

Qt_Serial_Line::Qt_Serial_Line(std::string device, std::int32_t baud, Line_Parity parity)
    : device_(std::move(device)), baud_(baud), parity_(parity) {
    QObject::connect(&port_, &QSerialPort::errorOccurred,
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
    port_.setPortName(QFile::decodeName(QByteArray::fromStdString(device_)));
    if (!port_.open(QIODevice::ReadWrite)) {
        why = open_failure(device_, port_);
        return false;
    }
    if (!lock_device(port_)) {
        port_.close();
        why = in_use(device_);
        return false;
    }
    why.clear();
    // No result below is looked at: a setting the device refuses leaves what it had, and on a
    // pseudo-terminal the modem lines cannot be set at all.
    port_.setBaudRate(baud_);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(qt_parity(parity_));
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.setReadBufferSize(receive_queue);
    port_.setRequestToSend(true);
    port_.setDataTerminalReady(false);
    port_.clearError();
    return true;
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
            &port_,
            [this] {
                if (released_) // and not reconnected in the meantime
                    port_.close();
            },
            Qt::QueuedConnection);
        if (presence_changed_)
            presence_changed_();
    }
}

std::string Qt_Serial_Line::gone_reason() const {
    return released_ ? device_ + ": the device was disconnected" : std::string();
}

bool Qt_Serial_Line::reconnect() {
    if (!released_)
        return true;
    port_.close();
    std::string why;
    if (!open_device(why))
        return false;
    released_ = false;
    if (presence_changed_)
        presence_changed_();
    return true;
}

void Qt_Serial_Line::on_presence_change(std::function<void()> changed) {
    presence_changed_ = std::move(changed);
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

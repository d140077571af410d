#include "port_items.h"

#include <QFile>

namespace corvane {

namespace {

const QStringList classic_ports{"COM1 3F8h", "COM2 2F8h", "COM3 3E8h", "COM4 2E8h"};

} // namespace

QStringList port_items(const std::vector<Machine_Port>& ports) {
    QStringList items = classic_ports;
    for (const auto& port : ports) {
        QString item = QFile::decodeName(QByteArray::fromStdString(port.path));
        if (!port.label.empty())
            item += ' ' + QString::fromStdString(port.label);
        items << item;
    }
    items << demo_port_item;
    return items;
}

} // namespace corvane

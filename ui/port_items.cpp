#include "ui/port_items.h"

#include <QFile>

namespace corvane {

std::vector<Port_Item> port_items(const std::vector<Machine_Port>& ports) {
    std::vector<Port_Item> items{
        {"COM1 3F8h", "The first serial port, /dev/ttyS0"},
        {"COM2 2F8h", "The second serial port, /dev/ttyS1"},
        {"COM3 3E8h", "The third serial port, /dev/ttyS2"},
        {"COM4 2E8h", "The fourth serial port, /dev/ttyS3"},
        {demo_port_item, "A phone with a SIM, simulated inside this program"}};
    for (const auto& port : ports) {
        QString text = QFile::decodeName(QByteArray::fromStdString(port.path));
        if (!port.label.empty())
            text += ' ' + QString::fromStdString(port.label);
        items.push_back({text, QString::fromStdString(port.description)});
    }
    return items;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/port_items.h"

#include "link/port_names.h"

#include <QFile>

namespace corvane {

std::vector<Port_Item> port_items(const std::vector<Machine_Port>& ports) {
    // The device each opens is the system's: /dev/ttyS0 for COM1 on Linux, \\.\COM1 on Windows.
    const auto device = [](const char* name) {
        return QFile::decodeName(QByteArray::fromStdString(device_for_port_name(name)));
    };
    std::vector<Port_Item> items{
        {"COM1 3F8h", "The first serial port, " + device("COM1")},
        {"COM2 2F8h", "The second serial port, " + device("COM2")},
        {"COM3 3E8h", "The third serial port, " + device("COM3")},
        {"COM4 2E8h", "The fourth serial port, " + device("COM4")},
        {demo_port_item, "A phone with a SIM, simulated inside this program"}};
    for (const auto& port : ports) {
        // On Windows the machine's own COM1 to COM4 are the classic ports above: listed once.
        if (const auto number = com_port_number(port.path);
            number && *number <= 4 && port.path.size() == 4)
            continue;
        QString text = QFile::decodeName(QByteArray::fromStdString(port.path));
        if (!port.label.empty())
            text += ' ' + QString::fromStdString(port.label);
        items.push_back({text, QString::fromStdString(port.description)});
    }
    return items;
}

} // namespace corvane

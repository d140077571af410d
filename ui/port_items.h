#pragma once

#include "link/machine_ports.h"

#include <QString>

#include <vector>

namespace corvane {

// One item of the port box: its text, and what the system tells of the port, shown as the item's
// tooltip.
struct Port_Item {
    QString text;
    QString description;
};

// The port box's items: the four classic ports, then this machine's other ports as "path label",
// then the simulated phone.
std::vector<Port_Item> port_items(const std::vector<Machine_Port>& ports);

inline const QString demo_port_item = QStringLiteral("DEMO simulated phone");

} // namespace corvane

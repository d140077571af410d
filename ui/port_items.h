// SPDX-License-Identifier: GPL-3.0-or-later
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

// The port box's items: the four classic ports, the simulated phone, then this machine's other
// ports as "path label" (the machine's own COM1 to COM4, as Windows lists them, are the classic
// ones). The simulated phone comes before the machine's ports, however many there
// are, so that it is in sight whenever the list opens.
std::vector<Port_Item> port_items(const std::vector<Machine_Port>& ports);

inline const QString demo_port_item = QStringLiteral("DEMO simulated phone");

} // namespace corvane

#pragma once

#include "machine_ports.h"

#include <QStringList>

#include <vector>

namespace corvane {

// The port box's items: the four classic ports, then this machine's other ports as "path label",
// then the simulated phone.
QStringList port_items(const std::vector<Machine_Port>& ports);

inline const QString demo_port_item = QStringLiteral("DEMO simulated phone");

} // namespace corvane

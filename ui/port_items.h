#pragma once

#include <QStringList>

#include <string>
#include <vector>

namespace corvane {

// A serial port of this machine: the name to open it by (the stable /dev/serial/by-id link where
// there is one) and a label for the operator (the adapter's description).
struct Machine_Port {
    std::string path;
    std::string label;
};

std::vector<Machine_Port> machine_ports();

// The port box's items: the four classic ports, then this machine's other ports as "path label",
// then the simulated phone.
QStringList port_items(const std::vector<Machine_Port>& ports);

inline const QString demo_port_item = QStringLiteral("DEMO simulated phone");

} // namespace corvane

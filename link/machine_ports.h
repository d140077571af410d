#pragma once

#include <string>
#include <vector>

namespace corvane {

// A serial port of this machine: the name to open it by (the stable /dev/serial/by-id link where
// there is one) and a label for the operator (the adapter's description).
struct Machine_Port {
    std::string path;
    std::string label;
};

// The serial ports of this machine beyond the four classic ones (/dev/ttyS0 to /dev/ttyS3, which
// COM1 to COM4 name already).
std::vector<Machine_Port> machine_ports();

} // namespace corvane

/*
 * Lists the serial ports Qt reports, leaving out the four classic ones, and prefers a lasting name
 * for each. Each call first maps devices to their by-id links, then looks up every reported device
 * in that map. Nothing is kept between calls, so a newly plugged adapter shows up at the next one.
 */
#include "machine_ports.h"

#include <QFile>
#include <QSerialPortInfo>

#include <filesystem>
#include <map>

namespace corvane {

namespace {

bool is_classic_device(const std::string& path) {
    for (const char* device : {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"})
        if (path == device)
            return true;
    return false;
}

// The by-id link of each device that has one: that name survives replugging and reboots, where
// /dev/ttyUSB0 may become /dev/ttyUSB1.
std::map<std::string, std::string> stable_names() {
    std::map<std::string, std::string> names;
    // With an error code a missing folder gives an empty loop instead of an exception; the ports
    // then keep their device paths.
    std::error_code error;
    const std::filesystem::path folder = "/dev/serial/by-id";
    for (const auto& link : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        const auto target = std::filesystem::canonical(link.path(), ignored);
        // A link that leads nowhere is skipped. Of two links to one device, emplace keeps the
        // first met.
        if (!ignored)
            names.emplace(target.string(), link.path().string());
    }
    return names;
}

} // namespace

std::vector<Machine_Port> machine_ports() {
    const auto stable = stable_names();
    std::vector<Machine_Port> ports;
    for (const auto& info : QSerialPortInfo::availablePorts()) {
        const std::string device = QFile::encodeName(info.systemLocation()).toStdString();
        if (is_classic_device(device))
            continue;
        const auto found = stable.find(device);
        std::string label = info.description().toStdString();
        if (label.empty())
            label = info.manufacturer().toStdString();
        ports.push_back({found != stable.end() ? found->second : device, label});
    }
    return ports;
}

} // namespace corvane

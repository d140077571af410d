// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/machine_ports.h"

#include "link/serial_device.h"

#include <QFile>
#include <QSerialPortInfo>

#include <filesystem>
#include <map>

namespace corvane {

namespace {

// Whole paths are compared, so /dev/ttyS4 is not taken for a classic port.
bool is_classic_device(const std::string& path) {
    for (const char* device : {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"})
        if (path == device)
            return true;
    return false;
}

// The link to each device that has one, by the device it leads to.
std::map<std::string, std::string> links_by_device(const std::string& folder) {
    std::map<std::string, std::string> names;
    // A folder that is missing, as it may be with no adapter plugged in, yields an empty map
    // rather than an exception.
    std::error_code error;
    for (const auto& link : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        const auto target = std::filesystem::canonical(link.path(), ignored);
        // Dangling links are dropped; if two links lead to one device, the first met stays.
        if (!ignored)
            names.emplace(target.string(), link.path().string());
    }
    return names;
}

// An empty value gets no line. The device line is always there and comes last, without a line
// break after it.
std::string description(const QSerialPortInfo& info, const std::string& device) {
    std::string text;
    const auto add = [&text](const char* what, const QString& value) {
        if (!value.isEmpty())
            text += std::string(what) + ": " + value.toStdString() + "\n";
    };
    add("Maker", info.manufacturer());
    add("Product", info.description());
    add("Serial number", info.serialNumber());
    return text + "Device: " + device;
}

} // namespace

std::vector<Machine_Port> machine_ports(const std::string& links) {
    auto linked = links_by_device(links);
    std::vector<Machine_Port> ports;
    for (const auto& info : QSerialPortInfo::availablePorts()) {
        const std::string device = QFile::encodeName(info.systemLocation()).toStdString();
        // Extracting takes the link out of the map, so the loop below does not list the device
        // twice. It has to come before the test for classic ports, or a link to one of those would
        // be listed after all.
        const auto link = linked.extract(device);
        if (is_classic_device(device))
            continue;
        std::string label = info.description().toStdString();
        if (label.empty())
            label = info.manufacturer().toStdString();
        ports.push_back({link ? link.mapped() : device, label, description(info, device)});
    }
    // What is left are links whose device Qt did not report. Nothing but the path is known of
    // them, hence the empty label.
    for (const auto& [device, link] : linked)
        if (is_serial_device(device))
            ports.push_back({link, {}, "Device: " + device});
    return ports;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace corvane {

// A symbolic link to the pseudo-terminal's device at a path the user chose. It replaces an older
// link there, never any other kind of file, and is removed on destruction while it still points
// at the device.
class Device_Link {
public:
    Device_Link(std::string link_path, const std::string& device_path); // raises std::runtime_error
    ~Device_Link();
    Device_Link(const Device_Link&) = delete;
    Device_Link& operator=(const Device_Link&) = delete;

private:
    std::string m_link_path;
    std::string m_device_path;
};

} // namespace corvane

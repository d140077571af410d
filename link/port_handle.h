// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/serial_line.h"

#include <memory>
#include <string>

namespace corvane {

// The serial port as the program holds it, with three kinds of value: no port (at start and after
// Close_Port), the failed open with its reason, and an open, configured port. Only the open port
// has a line.
class Port_Handle {
public:
    Port_Handle() = default;
    explicit Port_Handle(std::unique_ptr<Serial_Line> line);
    static Port_Handle failed(std::string why);

    bool is_none() const { return m_kind == Kind::none; }
    bool is_invalid() const { return m_kind == Kind::invalid; }
    bool is_open() const { return m_kind == Kind::open; }
    // nullptr unless the port is open; every call on the port goes through here afresh.
    Serial_Line* line() const { return m_line.get(); }
    // The open port's line, taken out of the handle, which is then no port.
    std::unique_ptr<Serial_Line> take_line();
    // Why the open failed, or why the open port's device is gone, e.g.
    // "/dev/ttyS9: No such file or directory"; empty otherwise.
    std::string failure() const;

private:
    enum class Kind { none, invalid, open };
    Kind m_kind = Kind::none;
    std::unique_ptr<Serial_Line> m_line;
    std::string m_why;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_handle.h"

namespace corvane {

// Keeps the kind and the line in step: a null line makes the handle invalid, and m_kind, declared
// before m_line, is set before the move empties the argument.
Port_Handle::Port_Handle(std::unique_ptr<Serial_Line> line)
    : m_kind(line ? Kind::open : Kind::invalid), m_line(std::move(line)) {}

Port_Handle Port_Handle::failed(std::string why) {
    Port_Handle handle(nullptr);
    handle.m_why = std::move(why);
    return handle;
}

std::unique_ptr<Serial_Line> Port_Handle::take_line() {
    m_kind = Kind::none;
    m_why.clear();
    return std::move(m_line);
}

std::string Port_Handle::failure() const {
    // An open port asks its line afresh; m_why is filled only by failed().
    return m_line ? m_line->gone_reason() : m_why;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/port_handle.h"
#include "link/port_opener.h"
#include "ui/port_switch.h"

namespace corvane {

// The settings dialog's port operations on the program's one port handle, through the program's
// port opener.
class Link_Port_Switch final : public Port_Switch {
public:
    // Keeps references to both arguments, so the handle and the opener must outlive this object;
    // constructing it opens nothing.
    Link_Port_Switch(Port_Handle& handle, const Port_Opener& opener)
        : m_handle(handle), m_opener(opener) {}

    bool handle_set() const override { return !m_handle.is_none(); }
    void close_port() override;
    void open_port(const std::string& port_text, const std::string& baud_rate,
                   const std::string& parity) override;
    bool open_failed() const override { return m_handle.is_invalid(); }
    bool names_port(const std::string& port_text) const override;
    // Read from the handle itself, so it speaks of the latest open_port, which overwrites the
    // handle.
    std::string failure_description() const override { return m_handle.failure(); }
    bool port_gone() const override;
    bool reconnect() override;
    void on_presence_change(std::function<void()> changed) override;

private:
    Port_Handle& m_handle;
    const Port_Opener& m_opener;
    // Empty until on_presence_change is called, and handed to the line even then. It lives here
    // rather than in the line alone because open_port may bring a new line that has to be given it
    // again.
    std::function<void()> m_presence_changed;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace corvane {

// What the settings dialog needs of the serial link: the state of the one port handle, closing
// it, and opening a port by the text the dialog lists.
class Port_Switch {
public:
    virtual ~Port_Switch() = default;

    // An open port, or the mark of a failed open: either must be closed before the next open.
    virtual bool handle_set() const = 0;
    virtual void close_port() = 0;
    // Opens the port that `port_text` names ("COM2 2F8h", "/dev/ttyUSB0 FT232R", "DEMO ...")
    // with the baud-rate and parity texts. Errors raised by the link (a baud text that is no
    // number) pass on and leave no port open.
    virtual void open_port(const std::string& port_text, const std::string& baud_rate,
                           const std::string& parity) = 0;
    virtual bool open_failed() const = 0;
    // `port_text` names a line there is now: one the program provides, or an existing serial
    // device. Anything else is only tried when it can no longer be on its way to a name.
    virtual bool names_port(const std::string& port_text) const {
        (void)port_text;
        return false;
    }
    // Why the last open failed, or why the open port's device has gone, in words the operator can
    // act on; empty while the port is fine.
    virtual std::string failure_description() const = 0;

    // The open port's device went away (unplugged, hung up).
    virtual bool port_gone() const { return false; }
    // Opens a gone port's device again at its path if it is back; true when it is usable.
    virtual bool reconnect() { return !port_gone(); }
    // `changed` runs whenever the open port's device goes away or comes back.
    virtual void on_presence_change(std::function<void()> changed) { (void)changed; }
};

} // namespace corvane

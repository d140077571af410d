// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace corvane {

// One open serial line as the AT exchange uses it: byte by byte, never waiting. Calls on a line
// whose device has gone away do nothing and read nothing.
class Serial_Line {
public:
    virtual ~Serial_Line() = default;

    virtual void purge_transmit() = 0; // bytes not yet sent are dropped
    virtual void purge_receive() = 0;  // bytes received and not yet read are dropped
    virtual void write_byte(char byte) = 0;
    virtual std::optional<char> read_byte() = 0; // a byte already received, or nothing at once
    // Every byte already received and not yet read, taken off the line at once (at most
    // `at_most` of them), so that what a purge would drop can still be looked at.
    virtual std::string take_unread(std::size_t at_most) {
        std::string bytes;
        while (bytes.size() < at_most)
            if (std::optional<char> byte = read_byte())
                bytes += *byte;
            else
                break;
        return bytes;
    }
    // RTS and DTR off, unread bytes dropped, the device released.
    virtual void close() = 0;

    // Empty while the device is there; otherwise why it is not, such as
    // "/dev/ttyUSB0: the device was disconnected". A line that is gone stays so until reconnect().
    virtual std::string gone_reason() const { return {}; }
    bool gone() const { return !gone_reason().empty(); }
    // The line is gone and its device can never come back at its path: reconnect() fails for good
    // and only choosing the port again helps.
    virtual bool gone_for_good() const { return false; }
    // A line whose device went away opens it again, at the same path and with the same settings,
    // if that device is back there now. True when the line is usable afterwards.
    virtual bool reconnect() { return !gone(); }
    // `changed` runs whenever the line goes away or comes back; it replaces the one set before.
    virtual void on_presence_change(std::function<void()> changed) { (void)changed; }
};

} // namespace corvane

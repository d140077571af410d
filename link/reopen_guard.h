// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// Decides whether the device now found at a port's path may be opened in place of the one that
// went away, without opening it: opening a terminal already changes it.
//
// What comes back at the same path is the same device only where the path names a stable one: a
// serial driver's node (/dev/ttyUSB0, /dev/ttyS0) or a link such as /dev/serial/by-id/..., which
// is followed afresh each time. A pseudo-terminal never comes back: its number goes to the next
// program that asks for one, a shell in a terminal window as likely as a phone. So one opened by
// its number is gone for good, and one behind a link is taken up only once the link has been made
// again (a restarted simulator making its link anew), never because its old number is back. In
// every case the device found must pass the checks of an opening (see serial_device.h).
class Reopen_Guard {
public:
    // Takes note of what `path` leads to; called each time the device there has been opened.
    void opened(const std::string& path);

    // The device was a pseudo-terminal opened by its own number: nothing at the path is ever it.
    bool gone_for_good() const { return m_pseudo_terminal_by_number; }

    // The device now at `path` may be opened in place of the one that went away.
    bool may_reopen(const std::string& path) const;

    // A link on the way from the path to the device, as made: a link made again differs.
    struct Link_Stamp {
        std::uint64_t file_system = 0;
        std::uint64_t node = 0;
        std::int64_t changed_ns = 0;
        auto operator<=>(const Link_Stamp&) const = default;
    };

private:
    bool m_pseudo_terminal_by_number = false;
    std::vector<Link_Stamp> m_links;
};

} // namespace corvane

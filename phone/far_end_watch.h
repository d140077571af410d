// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace corvane {

// Who has the device side of a pseudo-terminal open, as the system reports each open and close of
// the device: it tells when the far end, having closed the line, opens it again. Opens made
// before the watch began are not seen, so the pseudo-terminal's own hold on its device side does
// not count.
class Far_End_Watch {
public:
    explicit Far_End_Watch(const std::string& device_path); // raises std::system_error
    ~Far_End_Watch();
    Far_End_Watch(const Far_End_Watch&) = delete;
    Far_End_Watch& operator=(const Far_End_Watch&) = delete;

    // Readable while opens or closes wait to be taken.
    int fd() const { return m_fd; }
    // Takes the opens and closes reported so far, without waiting: true when the device was
    // opened again after all who had it open closed it.
    bool reopened();

private:
    int m_fd = -1;
    int m_open = 0;        // opens of the device not closed yet
    bool m_closed = false; // it was open, and all closed it: the next open is a reopening
};

} // namespace corvane

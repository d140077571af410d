// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace corvane {

// The master side of a new pseudo-terminal whose device no serial lock file names, and that
// device's path; -1 with errno set when none can be made.
int open_unclaimed_master(std::string& device_path);

// A pseudo-terminal in raw mode: the master side is the phone's end of the wire, the device at
// device_path() is the end a serial-port program opens.
//
// The pair also holds its own device side open, so that the other program can close and reopen
// the device without the master ever seeing a hang-up.
class Pseudo_Terminal {
public:
    Pseudo_Terminal(); // raises std::system_error
    ~Pseudo_Terminal();
    Pseudo_Terminal(const Pseudo_Terminal&) = delete;
    Pseudo_Terminal& operator=(const Pseudo_Terminal&) = delete;

    int master() const { return m_master; }
    const std::string& device_path() const { return m_device_path; }
    // The far end goes away: the device side then reads as a dead line.
    void hang_up();

private:
    int m_master = -1;
    int m_keeper = -1;
    std::string m_device_path;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace corvane {

// The lines of a configuration file, read from an open file as they are asked for, byte for
// byte: a line ends at LF or CR LF (a lone CR belongs to the line), byte 26 (Ctrl-Z) ends the
// file, and once the file has ended every further line is empty.
class Config_Line_Reader {
public:
    // Reading more than `limit` bytes fails with EFBIG: a device that never ends a line (or a
    // multi-gigabyte file) must not take all memory.
    Config_Line_Reader(int fd, std::size_t limit);

    // The next line without its line end. Read failures are std::system_error.
    std::string next_line();

private:
    bool fill();

    int m_fd;
    std::size_t m_limit;
    std::size_t m_consumed = 0;
    std::string m_buffer;
    std::size_t m_position = 0;
    bool m_ended = false;
};

} // namespace corvane

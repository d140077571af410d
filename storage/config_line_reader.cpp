// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/config_line_reader.h"

#include "storage/posix_file.h"

#include <cerrno>

namespace corvane {

namespace {

// Cuts a descriptor's bytes into lines through one buffer: next_line scans on from m_position and
// calls fill when the buffer is used up. Once m_ended is set, nothing more is read.
constexpr char end_of_file_mark = 26;
constexpr std::size_t chunk_size = 65536;

} // namespace

Config_Line_Reader::Config_Line_Reader(int fd, std::size_t limit) : m_fd(fd), m_limit(limit) {}

bool Config_Line_Reader::fill() {
    m_buffer.resize(chunk_size);
    std::size_t count = read_some(m_fd, m_buffer.data(), m_buffer.size());
    m_buffer.resize(count);
    m_position = 0;
    m_consumed += count;
    // Whole chunks are counted as they are read, so bytes beyond the lines asked for count too.
    if (m_consumed > m_limit)
        throw_system_error(EFBIG);
    return count > 0;
}

std::string Config_Line_Reader::next_line() {
    std::string line;
    while (!m_ended) {
        if (m_position == m_buffer.size() && !fill()) {
            // Text gathered so far is still returned, so a last line without LF is kept.
            m_ended = true;
            break;
        }
        std::size_t stop = m_buffer.find_first_of(std::string_view("\n\x1a", 2), m_position);
        if (stop == std::string::npos) {
            // Saved now because fill overwrites the buffer.
            line.append(m_buffer, m_position);
            m_position = m_buffer.size();
            continue;
        }
        line.append(m_buffer, m_position, stop - m_position);
        m_position = stop + 1;
        if (m_buffer[stop] == end_of_file_mark) {
            m_ended = true;
            break;
        }
        // Checked on the whole line, as the CR may have come at the end of the previous chunk.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        break;
    }
    return line;
}

} // namespace corvane

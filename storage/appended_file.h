// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/posix_file.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

// A file that only grows, such as a log: opened once for appending (created when missing), each
// record written whole in one call and on the disk before the call returns, so that a record
// told to someone is never lost with a crash, and records of several writers never interleave.
// Failures are std::system_error, as in posix_file.h. A record that cannot be written whole
// leaves none of itself behind, and a file this object created is removed again when not even
// its first record could be written: a run that could not keep a log leaves no empty one.
class Appended_File {
public:
    explicit Appended_File(const std::filesystem::path& file);

    // What the file held when it was opened (at most `limit` bytes, else EFBIG).
    const std::string& opening_text() const { return m_opening_text; }
    void append(std::string_view record);

    static constexpr std::size_t limit = 64 * 1024 * 1024;

private:
    Open_File m_file;
    std::string m_opening_text;
    std::filesystem::path m_created_empty; // made here, and nothing written to it yet
};

} // namespace corvane

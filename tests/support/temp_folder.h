// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace corvane::test_support {

namespace fs = std::filesystem;

// A fresh folder in `base` that anyone may write in (so an unprivileged child can use it),
// removed with everything in it at the end, whatever rights the test left on it.
class Temp_Folder {
public:
    explicit Temp_Folder(const fs::path& base = fs::temp_directory_path());
    ~Temp_Folder();
    Temp_Folder(const Temp_Folder&) = delete;
    Temp_Folder& operator=(const Temp_Folder&) = delete;

    const fs::path& path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

// The whole of a file; throws when it cannot be read.
std::string read_bytes(const fs::path& file);
// Replaces the file with exactly these bytes; throws when it cannot be written.
void write_bytes(const fs::path& file, const std::string& bytes);

} // namespace corvane::test_support

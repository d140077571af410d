// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace corvane::test_support {

// Makes a uniquely named folder with mkdtemp and opens it to all users; at the end it gives the
// owner back the rights needed to empty the folder, then removes it. The two helpers move whole
// files as raw bytes and throw when the stream reports a failure.
Temp_Folder::Temp_Folder(const fs::path& base) {
    std::string pattern = (base / "corvane-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder in " + base.string());
    m_path = pattern;
    fs::permissions(m_path, fs::perms::all);
}

Temp_Folder::~Temp_Folder() {
    std::error_code ignored;
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    // Each folder gets its rights back before increment steps into it. Links are passed over,
    // since permissions would follow them to their target.
    for (auto it = fs::recursive_directory_iterator(m_path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushing here brings out a failed write, which the stream's destructor would swallow.
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace corvane::test_support

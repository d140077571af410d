// SPDX-License-Identifier: GPL-3.0-or-later
// Temporary folders on Windows, where no mkdtemp exists: a random name, made only if it is new.
#include "tests/support/temp_folder.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace corvane::test_support {

Temp_Folder::Temp_Folder(const fs::path& base) {
    std::random_device random;
    for (int tries = 0; tries < 100; ++tries) {
        const fs::path candidate = base / ("corvane-test-" + std::to_string(random()));
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

Temp_Folder::~Temp_Folder() {
    std::error_code ignored;
    // A test may leave a file read-only, which Windows will not remove as it stands.
    for (auto it = fs::recursive_directory_iterator(m_path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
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
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace corvane::test_support

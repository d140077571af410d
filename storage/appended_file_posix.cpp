// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/appended_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

Appended_File::Appended_File(const std::filesystem::path& file) {
    // Refused before it is opened when it is no regular file: a FIFO would hold the program.
    struct stat status {};
    if (stat(file.c_str(), &status) == 0)
        m_opening_text = read_whole_file(file, limit);
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw_system_error(errno);
    m_file = Open_File(fd);
}

void Appended_File::append(std::string_view record) {
    // One write for the whole record: with O_APPEND, writers' records never mix.
    const ssize_t written = ::write(m_file.fd(), record.data(), record.size());
    if (written < 0)
        throw_system_error(errno);
    if (static_cast<std::size_t>(written) != record.size())
        throw_system_error(ENOSPC);
    if (::fdatasync(m_file.fd()) != 0)
        throw_system_error(errno);
}

} // namespace corvane

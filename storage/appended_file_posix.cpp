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
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0)
        m_created_empty = file;
    else if (errno == EEXIST)
        fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        throw_system_error(errno);
    m_file = Open_File(fd);
}

void Appended_File::append(std::string_view record) {
    struct stat before {};
    if (::fstat(m_file.fd(), &before) != 0)
        throw_system_error(errno);
    // One write for the whole record: with O_APPEND, writers' records never mix.
    ssize_t written = ::write(m_file.fd(), record.data(), record.size());
    int failure = written < 0 ? errno : 0;
    if (written >= 0 && static_cast<std::size_t>(written) != record.size()) {
        // A write cut short (a full disk, the file size limit) tells why only when tried again.
        const ssize_t more = ::write(m_file.fd(), record.data() + written,
                                     record.size() - static_cast<std::size_t>(written));
        failure = more < 0 ? errno : ENOSPC;
        if (::ftruncate(m_file.fd(), before.st_size) != 0)
            failure = errno;
    }
    if (failure == 0 && ::fdatasync(m_file.fd()) != 0)
        failure = errno;
    if (failure != 0) {
        if (!m_created_empty.empty() && before.st_size == 0)
            ::unlink(m_created_empty.c_str());
        m_created_empty.clear();
        throw_system_error(failure);
    }
    m_created_empty.clear();
}

} // namespace corvane

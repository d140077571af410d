// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/posix_file.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace corvane {

// Opens, reads, writes and creates regular files over POSIX descriptors, reporting failures as
// std::system_error with errno. The two openers look at the name with stat, open it without
// waiting, then look again at the descriptor itself before handing it over in an Open_File, whose
// destructor closes it when a later step throws. read_whole_file loops over read_some;
// write_beside joins create_beside and write_all and gives back the name of a finished, closed
// file. sync_folder_of comes last, once the caller has renamed or removed a name.
void throw_system_error(int error_number) {
    throw std::system_error(error_number, std::generic_category());
}

Open_File::Open_File(Open_File&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

Open_File& Open_File::operator=(Open_File&& other) noexcept {
    // Moving onto itself would close the descriptor and then keep its number, to be closed a
    // second time later.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Open_File::~Open_File() {
    if (m_fd >= 0)
        ::close(m_fd);
}

int Open_File::release() {
    return std::exchange(m_fd, -1);
}

// A signal's disposition belongs to the whole process, so overlapping objects must end in reverse
// order for the first handler to come back.
File_Size_Signal_Ignored::File_Size_Signal_Ignored() : m_before(std::signal(SIGXFSZ, SIG_IGN)) {}

File_Size_Signal_Ignored::~File_Size_Signal_Ignored() {
    // SIG_ERR means the constructor changed nothing, so there is nothing to put back.
    if (m_before != SIG_ERR)
        std::signal(SIGXFSZ, m_before);
}

// m_fd is already -1 when a failure throws, so the destructor does not close that number again.
void Open_File::close() {
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    if (::close(std::exchange(m_fd, -1)) != 0)
        throw_system_error(errno);
}

Not_Regular_File::Not_Regular_File(std::string kind)
    : std::system_error(EINVAL, std::generic_category(), "not a regular file"),
      m_kind(std::move(kind)) {}

namespace {

void refuse_unless_regular(const struct stat& status) {
    if (S_ISREG(status.st_mode))
        return;
    if (S_ISDIR(status.st_mode))
        throw_system_error(EISDIR);
    if (S_ISFIFO(status.st_mode))
        throw Not_Regular_File("a named pipe");
    if (S_ISSOCK(status.st_mode))
        throw Not_Regular_File("a socket");
    throw Not_Regular_File("a device");
}

// Checked again once open without waiting, as the name may have changed meanwhile; then the
// file is left to block as files do.
void refuse_unless_regular_open(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw_system_error(errno);
    refuse_unless_regular(status);
    // F_SETFL replaces all the status flags, so they are read first and O_NONBLOCK alone is taken
    // out.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw_system_error(errno);
}

} // namespace

Open_File open_for_reading(const std::filesystem::path& file) {
    struct stat status {};
    // stat follows symbolic links, so a link is judged by what it points to.
    if (::stat(file.c_str(), &status) != 0)
        throw_system_error(errno);
    refuse_unless_regular(status);
    // Without waiting all the same, and checked again: the name may have changed meanwhile.
    Open_File opened(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (opened.fd() < 0)
        throw_system_error(errno);
    refuse_unless_regular_open(opened.fd());
    return opened;
}

Open_File open_regular_for_writing(const std::filesystem::path& file) {
    struct stat status {};
    // Only ENOENT may pass: the open below then creates the file.
    if (::stat(file.c_str(), &status) == 0)
        refuse_unless_regular(status);
    else if (errno != ENOENT)
        throw_system_error(errno);
    // Should a FIFO without a reader have taken the name since, O_NONBLOCK makes the open fail
    // with ENXIO instead of hanging.
    Open_File opened(
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (opened.fd() < 0)
        throw_system_error(errno);
    refuse_unless_regular_open(opened.fd());
    return opened;
}

std::size_t read_some(int fd, char* buffer, std::size_t size) {
    for (;;) {
        ssize_t count = ::read(fd, buffer, size);
        // Fewer bytes than asked for is no error and not yet the end, so callers loop until 0.
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            throw_system_error(errno);
    }
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw_system_error(errno);
        }
        // A write may take only part: if 4 of 10 bytes went out, the next round offers the
        // remaining 6.
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

std::string read_whole_file(const std::filesystem::path& file, std::size_t limit) {
    Open_File input = open_for_reading(file);
    std::string bytes;
    char buffer[65536];
    while (std::size_t count = read_some(input.fd(), buffer, sizeof buffer)) {
        // Checked before appending: with a limit of 100000, chunks of 65536 and 40000 fail at the
        // second, while a file of exactly 100000 bytes passes.
        if (bytes.size() + count > limit)
            throw_system_error(EFBIG);
        bytes.append(buffer, count);
    }
    return bytes;
}

New_File create_beside(const std::filesystem::path& target, std::string_view tag, unsigned mode) {
    static std::mt19937_64 random(
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int tries = 0; tries < 100; ++tries) {
        // A short name stays within every name length limit.
        char suffix[24];
        // A dot, 16 hexadecimal digits and the closing NUL take 18 of the 24 bytes.
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
        std::filesystem::path name =
            target.parent_path() /
            ("." + target.filename().string().substr(0, 32) + suffix + std::string(tag));
        // O_EXCL fails with EEXIST on a taken name, even a dangling link, so nobody else's file is
        // opened and the loop draws another name.
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0)
            return {Open_File(fd), name};
        if (errno != EEXIST)
            throw_system_error(errno);
    }
    throw_system_error(EEXIST);
}

std::filesystem::path write_beside(const std::filesystem::path& target, std::string_view tag,
                                   std::string_view bytes, unsigned mode) {
    New_File beside = create_beside(target, tag, mode);
    try {
        write_all(beside.file.fd(), bytes);
        // The bytes must be on the disk before the caller gives the file its final name, or a
        // crash could leave that name on an incomplete file.
        if (::fsync(beside.file.fd()) != 0)
            throw_system_error(errno);
        beside.file.close();
    } catch (...) {
        ::unlink(beside.name.c_str());
        throw;
    }
    return beside.name;
}

void sync_folder_of(const std::filesystem::path& target) {
    // A bare file name has an empty parent path, which open would refuse; "." stands for it.
    std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    Open_File dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd() >= 0)
        ::fsync(dir.fd());
}

} // namespace corvane

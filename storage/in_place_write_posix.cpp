#include "storage/in_place_write.h"

#include "storage/posix_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace corvane {

namespace {

void rewind(int fd) {
    if (::lseek(fd, 0, SEEK_SET) != 0)
        throw_system_error(errno);
}

// Copies everything from `from` (read from its start) over `to` (from its start), and cuts `to`
// to that length.
void copy_contents(int from, int to) {
    rewind(from);
    rewind(to);
    char buffer[65536];
    off_t length = 0;
    while (std::size_t count = read_some(from, buffer, sizeof buffer)) {
        write_all(to, std::string_view(buffer, count));
        length += static_cast<off_t>(count);
    }
    if (::ftruncate(to, length) != 0 || ::fsync(to) != 0)
        throw_system_error(errno);
}

void write_contents(int fd, std::string_view bytes) {
    rewind(fd);
    write_all(fd, bytes);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0)
        throw_system_error(errno);
}

} // namespace

void write_in_place_keeping_a_copy(const std::filesystem::path& target, std::string_view bytes,
                                   int open_attempts) {
    Open_File file = with_attempts(open_attempts, [&] {
        Open_File opened(::open(target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (opened.fd() < 0)
            throw_system_error(errno);
        return opened;
    });
    New_File copy = create_beside(target, ".old", 0600);
    try {
        copy_contents(file.fd(), copy.file.fd());
    } catch (...) {
        ::unlink(copy.name.c_str());
        throw;
    }
    // The copy's name must be on the disk before the file is touched.
    sync_folder_of(target);
    try {
        write_contents(file.fd(), bytes);
    } catch (...) {
        bool restored = false;
        try {
            copy_contents(copy.file.fd(), file.fd());
            restored = true;
        } catch (const std::system_error&) {
            // The old contents are now only in the copy, which stays.
        }
        if (restored)
            ::unlink(copy.name.c_str());
        throw;
    }
    ::unlink(copy.name.c_str());
    sync_folder_of(target);
    file.close();
}

} // namespace corvane

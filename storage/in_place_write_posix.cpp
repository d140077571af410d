// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/in_place_write.h"

#include "storage/posix_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view copy_tag = ".old";
// create_beside's names: "." + at most 32 bytes of the file's name + "." + 16 hex digits + tag.
constexpr std::size_t name_kept = 32;
constexpr std::size_t hex_digits = 16;

// Both descriptors are used more than once, so each pass over a file has to reset its offset
// first. Any result other than offset 0 is an error, which also covers a descriptor that cannot
// seek.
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
    // The cut comes after the writing and removes what a longer earlier write left: putting 10 old
    // bytes back over 25 new ones ends with a length of 10. The fsync makes the copy durable
    // before its caller relies on it.
    if (::ftruncate(to, length) != 0 || ::fsync(to) != 0)
        throw_system_error(errno);
}

// Overwrites from the start, then drops the old tail; without the cut, 3 bytes written over a
// 10-byte file would leave 7 old ones behind them.
void write_contents(int fd, std::string_view bytes) {
    rewind(fd);
    write_all(fd, bytes);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0)
        throw_system_error(errno);
}

void close_written(Open_File& file, const Close_File& close_file) {
    if (!close_file) {
        file.close();
        return;
    }
    close_file(file.release());
}

// Opened for reading too, because the same descriptor first supplies the copy. There is no
// O_TRUNC, as the old contents are still needed, and no O_CREAT, so a missing target is an error.
Open_File open_to_write(const fs::path& target) {
    Open_File opened(::open(target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (opened.fd() < 0)
        throw_system_error(errno);
    return opened;
}

// Puts the old contents from the copy back into the file, reopened when a failed close has
// already let it go. False when that fails too: the copy is then all that holds them.
bool put_back(Open_File& file, const fs::path& target, int copy) {
    try {
        if (file.fd() < 0)
            file = open_to_write(target);
        copy_contents(copy, file.fd());
        // The close belongs inside the try: if it fails, the old contents do not count as restored
        // and the copy is kept.
        file.close();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool is_copy_name(std::string_view name, std::string_view prefix) {
    // The exact length is checked first, so the range tested below is precisely the 16 digits. For
    // notes.txt the prefix ".notes.txt." has 11 characters, so a copy's name has 11 + 16 + 4 = 31.
    if (name.size() != prefix.size() + hex_digits + copy_tag.size() || !name.starts_with(prefix) ||
        !name.ends_with(copy_tag))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                       name.end() - static_cast<std::ptrdiff_t>(copy_tag.size()),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

void write_in_place_keeping_a_copy(const fs::path& target, std::string_view bytes,
                                   int open_attempts, const Close_File& close_file) {
    Open_File file = with_attempts(open_attempts, [&] { return open_to_write(target); });
    // Mode 0600 keeps the old contents private to this user, whatever the target's own mode
    // allows.
    New_File copy = create_beside(target, copy_tag, 0600);
    try {
        // Until this succeeds the target has only been read, so a failure needs no restoring and
        // just drops the partial copy.
        copy_contents(file.fd(), copy.file.fd());
    } catch (...) {
        ::unlink(copy.name.c_str());
        throw;
    }
    // The copy's name must be on the disk before the file is touched.
    sync_folder_of(target);
    try {
        write_contents(file.fd(), bytes);
        close_written(file, close_file);
    } catch (...) {
        // The copy goes only after a successful restore; either way the caller gets the error of
        // the write or close, not that of the restore.
        if (put_back(file, target, copy.file.fd()))
            ::unlink(copy.name.c_str());
        throw;
    }
    ::unlink(copy.name.c_str());
    sync_folder_of(target);
}

std::vector<fs::path> unfinished_write_copies(const fs::path& target) {
    std::error_code failed;
    fs::path real = fs::canonical(target, failed);
    if (failed)
        real = target;
    const std::string prefix = "." + real.filename().string().substr(0, name_kept) + ".";
    const fs::path folder = real.parent_path().empty() ? fs::path(".") : real.parent_path();
    struct Copy {
        fs::path path;
        struct timespec changed;
    };
    std::vector<Copy> copies;
    for (fs::directory_iterator entries(folder, failed);
         !failed && entries != fs::directory_iterator(); entries.increment(failed)) {
        if (!is_copy_name(entries->path().filename().string(), prefix))
            continue;
        struct stat status {};
        // lstat does not follow links, so a symbolic link with a matching name is left out.
        if (::lstat(entries->path().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid())
            copies.push_back({entries->path(), status.st_mtim});
    }
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.changed.tv_sec != b.changed.tv_sec ? a.changed.tv_sec < b.changed.tv_sec
                                                    : a.changed.tv_nsec < b.changed.tv_nsec;
    });
    std::vector<fs::path> paths;
    for (const Copy& copy : copies)
        paths.push_back(copy.path);
    return paths;
}

} // namespace corvane

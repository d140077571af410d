// SPDX-License-Identifier: GPL-3.0-or-later
// The file calls of posix_file.h on Windows: the C runtime's descriptors over handles that the
// Win32 calls open, so that the shared readers and writers see one kind of file on both systems.
#include "storage/posix_file.h"

#include "storage/windows_files.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <system_error>
#include <utility>

namespace corvane {

void throw_system_error(int error_number) {
    throw std::system_error(error_number, std::generic_category());
}

Open_File::Open_File(Open_File&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

Open_File& Open_File::operator=(Open_File&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::_close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Open_File::~Open_File() {
    if (m_fd >= 0)
        ::_close(m_fd);
}

void Open_File::close() {
    if (::_close(std::exchange(m_fd, -1)) != 0)
        throw_system_error(errno);
}

Not_Regular_File::Not_Regular_File(std::string kind)
    : std::system_error(EINVAL, std::generic_category(), "not a regular file"),
      m_kind(std::move(kind)) {}

// A descriptor of the C runtime for a handle, which it then owns.
Open_File descriptor_of(void* file, int flags) {
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        throw_system_error(EMFILE);
    }
    return Open_File(fd);
}

Open_File open_for_reading(const std::filesystem::path& file) {
    if (names_a_device(file))
        throw Not_Regular_File("a device");
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw_last_windows_error();
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw_system_error(EISDIR);
    // Others may go on reading, writing and replacing it meanwhile, as on POSIX systems.
    HANDLE opened = CreateFileW(file.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        throw_last_windows_error();
    try {
        // Checked again on what was opened: the name may have changed meanwhile.
        refuse_unless_regular(opened);
    } catch (...) {
        CloseHandle(opened);
        throw;
    }
    return descriptor_of(opened, _O_RDONLY);
}

std::size_t read_some(int fd, char* buffer, std::size_t size) {
    const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
    const int count = ::_read(fd, buffer, chunk);
    if (count < 0)
        throw_system_error(errno);
    return static_cast<std::size_t>(count);
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
        const int count = ::_write(fd, bytes.data(), chunk);
        if (count < 0)
            throw_system_error(errno);
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

std::string read_whole_file(const std::filesystem::path& file, std::size_t limit) {
    Open_File input = open_for_reading(file);
    std::string bytes;
    std::string buffer(65536, '\0');
    while (std::size_t count = read_some(input.fd(), buffer.data(), buffer.size())) {
        if (bytes.size() + count > limit)
            throw_system_error(EFBIG);
        bytes.append(buffer, 0, count);
    }
    return bytes;
}

// The mode has no meaning here: a new file takes the rights its folder passes on, and a folder of
// the user's profile passes on rights for the user alone.
New_File create_beside(const std::filesystem::path& target, std::string_view tag, unsigned) {
    static std::mt19937_64 random(
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int tries = 0; tries < 100; ++tries) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
        std::filesystem::path name =
            target.parent_path() / (target.filename().wstring().substr(0, 32) +
                                    std::filesystem::path(suffix).wstring() +
                                    std::filesystem::path(std::string(tag)).wstring());
        HANDLE created = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (created != INVALID_HANDLE_VALUE)
            return {descriptor_of(created, _O_RDWR), name};
        if (GetLastError() != ERROR_FILE_EXISTS)
            throw_last_windows_error();
    }
    throw_system_error(EEXIST);
}

std::filesystem::path write_beside(const std::filesystem::path& target, std::string_view tag,
                                   std::string_view bytes, unsigned mode) {
    New_File beside = create_beside(target, tag, mode);
    try {
        write_all(beside.file.fd(), bytes);
        if (::_commit(beside.file.fd()) != 0)
            throw_system_error(errno);
        beside.file.close();
    } catch (...) {
        beside.file = Open_File();
        DeleteFileW(beside.name.c_str());
        throw;
    }
    return beside.name;
}

// NTFS journals a rename itself; a folder's handle cannot be flushed without an administrator's
// rights.
void sync_folder_of(const std::filesystem::path&) {}

} // namespace corvane

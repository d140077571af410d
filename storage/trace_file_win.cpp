// SPDX-License-Identifier: GPL-3.0-or-later
// The trace file on Windows: a regular file only, never one of the program's own files under any
// name, opened without waiting and emptied once every check has passed.
#include "storage/trace_file.h"

#include "model/error.h"
#include "storage/posix_file.h"
#include "storage/windows_files.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <streambuf>
#include <system_error>

namespace corvane {

namespace fs = std::filesystem;

namespace {

// The kept file that the opened `file` is, under whatever name: the same volume and file index.
const Kept_File* kept_one_opened(HANDLE file, const std::vector<Kept_File>& kept) {
    BY_HANDLE_FILE_INFORMATION opened{};
    if (!GetFileInformationByHandle(file, &opened))
        return nullptr;
    for (const Kept_File& one : kept) {
        if (one.path.empty())
            continue;
        HANDLE other = CreateFileW(one.path.c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (other == INVALID_HANDLE_VALUE)
            continue;
        BY_HANDLE_FILE_INFORMATION info{};
        const bool same = GetFileInformationByHandle(other, &info) &&
                          info.dwVolumeSerialNumber == opened.dwVolumeSerialNumber &&
                          info.nFileIndexHigh == opened.nFileIndexHigh &&
                          info.nFileIndexLow == opened.nFileIndexLow;
        CloseHandle(other);
        if (same)
            return &one;
    }
    return nullptr;
}

// The kept file that `path` names where nothing is yet, such as a configuration file to come.
const Kept_File* kept_one_named(const fs::path& path, const std::vector<Kept_File>& kept) {
    std::error_code failed;
    const fs::path resolved = fs::weakly_canonical(path, failed);
    for (const Kept_File& one : kept) {
        std::error_code other_failed;
        if (!one.path.empty() && !failed &&
            fs::weakly_canonical(one.path, other_failed) == resolved && !other_failed)
            return &one;
    }
    return nullptr;
}

} // namespace

class Trace_File::Buffer : public std::streambuf {
public:
    explicit Buffer(Open_File file) : m_file(std::move(file)) {}

protected:
    int_type overflow(int_type byte) override {
        if (traits_type::eq_int_type(byte, traits_type::eof()))
            return traits_type::not_eof(byte);
        const char c = traits_type::to_char_type(byte);
        return xsputn(&c, 1) == 1 ? byte : traits_type::eof();
    }
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        try {
            write_all(m_file.fd(), std::string_view(bytes, static_cast<std::size_t>(count)));
            return count;
        } catch (const std::system_error&) {
            return 0;
        }
    }

private:
    Open_File m_file;
};

Trace_File::Trace_File(const fs::path& path, const std::vector<Kept_File>& kept) {
    const std::string refused = "Cannot write the trace file " + path.string() + ": ";
    if (const Kept_File* file = kept_one_named(path, kept))
        throw Error(refused + "it is " + file->what + " itself");
    if (names_a_device(path))
        throw Error(refused + "it is not a regular file (a device)");
    HANDLE opened = CreateFileW(path.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        try {
            throw_last_windows_error();
        } catch (const std::system_error& e) {
            throw Error(refused + e.code().message());
        }
    }
    try {
        refuse_unless_regular(opened);
    } catch (const Not_Regular_File& e) {
        CloseHandle(opened);
        throw Error(refused + "it is not a regular file (" + e.kind() + ")");
    }
    // Another name of a kept file: a hard link.
    if (const Kept_File* kept_file = kept_one_opened(opened, kept)) {
        CloseHandle(opened);
        throw Error(refused + "it is " + kept_file->what + " itself");
    }
    if (!SetEndOfFile(opened)) {
        CloseHandle(opened);
        throw Error(refused + "it cannot be emptied");
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(opened), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(opened);
        throw Error(refused + "too many open files");
    }
    m_buffer = std::make_unique<Buffer>(Open_File(fd));
    m_stream = std::make_unique<std::ostream>(m_buffer.get());
}

Trace_File::~Trace_File() = default;

std::ostream& Trace_File::stream() {
    return *m_stream;
}

} // namespace corvane

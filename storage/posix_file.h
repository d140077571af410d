// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace corvane {

// Failures of these calls are std::system_error with the system's error number, so that each
// caller can turn them into the message its operator reads.
[[noreturn]] void throw_system_error(int error_number);

// Runs `step` up to `attempts` times while it fails with std::system_error; the last failure
// passes on.
template <class Step> auto with_attempts(int attempts, Step step) {
    for (int attempt = 1;; ++attempt) {
        try {
            return step();
        } catch (const std::system_error&) {
            if (attempt >= attempts)
                throw;
        }
    }
}

// An open file descriptor, closed when it goes out of scope.
class Open_File {
public:
    Open_File() = default;
    explicit Open_File(int fd) : m_fd(fd) {}
    Open_File(Open_File&& other) noexcept;
    Open_File& operator=(Open_File&& other) noexcept;
    Open_File(const Open_File&) = delete;
    Open_File& operator=(const Open_File&) = delete;
    ~Open_File();

    int fd() const { return m_fd; }
    // The descriptor, no longer closed here.
    int release();
    // A writer closes explicitly: a failed close can mean the data never reached the disk.
    void close();

private:
    int m_fd = -1;
};

// While it lives, a write beyond the file size limit fails with EFBIG instead of ending the
// program with SIGXFSZ, which would leave a file half written.
class File_Size_Signal_Ignored {
public:
    File_Size_Signal_Ignored();
    ~File_Size_Signal_Ignored();
    File_Size_Signal_Ignored(const File_Size_Signal_Ignored&) = delete;
    File_Size_Signal_Ignored& operator=(const File_Size_Signal_Ignored&) = delete;

private:
    void (*m_before)(int) = nullptr;
};

// Raised where only a regular file will do and the name is a FIFO, a device or a socket.
class Not_Regular_File : public std::system_error {
public:
    explicit Not_Regular_File(std::string kind);
    // "a named pipe", "a device" or "a socket"
    const std::string& kind() const { return m_kind; }

private:
    std::string m_kind;
};

// Opens a regular file for reading. Anything else is refused at once, before it is opened: a
// FIFO or a device could hold the program for ever, and opening a device can act on it. A folder
// is refused with EISDIR, as a write would be; the rest with Not_Regular_File.
Open_File open_for_reading(const std::filesystem::path& file);

// Opens a regular file for writing, creating it (under the umask) when nothing is there, as it
// is: nothing is cut. Anything else is refused as open_for_reading refuses it, and the open never
// waits (a FIFO without a reader).
Open_File open_regular_for_writing(const std::filesystem::path& file);

// Reads what is there up to `size` bytes; 0 at the end of the file.
std::size_t read_some(int fd, char* buffer, std::size_t size);

void write_all(int fd, std::string_view bytes);

// A new file of its own beside `target`, created with `mode` (under the umask) and a unique
// hidden name that begins with the target's name and ends in `tag` (".tmp", ".old"). Creating it
// needs the right to write in the target's folder.
struct New_File {
    Open_File file;
    std::filesystem::path name;
};
New_File create_beside(const std::filesystem::path& target, std::string_view tag, unsigned mode);

// A new file beside `target` as create_beside makes it, holding `bytes` in full on the disk and
// closed; its name. Nothing is left behind when that fails.
std::filesystem::path write_beside(const std::filesystem::path& target, std::string_view tag,
                                   std::string_view bytes, unsigned mode);

// Hurries a new, renamed or removed name in the target's folder to the disk: the rename or
// removal itself has happened already, so a failure here is not reported.
void sync_folder_of(const std::filesystem::path& target);

// The whole of a regular file, opened as above. A larger file than `limit` fails with EFBIG
// rather than taking all memory.
std::string read_whole_file(const std::filesystem::path& file, std::size_t limit);

} // namespace corvane

#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

// Failures of these calls are std::system_error with the system's error number, so that each
// caller can turn them into the message its operator reads.
[[noreturn]] void throw_system_error(int error_number);

// An open file descriptor, closed when it goes out of scope.
class Open_File {
public:
    Open_File() = default;
    explicit Open_File(int fd) : fd_(fd) {}
    Open_File(Open_File&& other) noexcept;
    Open_File& operator=(Open_File&& other) noexcept;
    Open_File(const Open_File&) = delete;
    Open_File& operator=(const Open_File&) = delete;
    ~Open_File();

    int fd() const { return fd_; }
    // A writer closes explicitly: a failed close can mean the data never reached the disk.
    void close();

private:
    int fd_ = -1;
};

// Opens for reading without waiting: a FIFO or device at that name must not hold the program. A
// folder is refused with EISDIR, as a write would be.
Open_File open_for_reading(const std::filesystem::path& file);

// Reads what is there up to `size` bytes; 0 at the end of the file.
std::size_t read_some(int fd, char* buffer, std::size_t size);

void write_all(int fd, std::string_view bytes);

// The whole of a regular file. A larger file than `limit` fails with EFBIG rather than taking
// all memory.
std::string read_whole_file(const std::filesystem::path& file, std::size_t limit);

} // namespace corvane

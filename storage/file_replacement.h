#pragma once

#include <filesystem>
#include <string_view>

namespace corvane {

// Gives `file` the contents `bytes` so that a failure or a crash part-way leaves the previous file
// whole: the bytes go to a new file beside it, which is then renamed over it. The replacement
// keeps the old file's permissions and owner, and a symbolic link keeps pointing where it did.
//
// The rights are those of writing the file in place: a file without write permission is refused
// and stays as it is, and so is any file in a folder without write permission, where the new file
// cannot be made. A name that is not a regular file (a device, a FIFO, a folder) is written or
// refused as an open for writing in place would do; there is nothing to rename over.
//
// Opening (checking the rights and creating the new file) is tried `open_attempts` times.
// Failures are std::system_error with the system's error number.
void replace_file(const std::filesystem::path& file, std::string_view bytes, int open_attempts = 1);

} // namespace corvane

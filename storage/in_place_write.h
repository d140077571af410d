#pragma once

#include <filesystem>
#include <string_view>

namespace corvane {

// Gives the existing regular file `target` the contents `bytes` by writing into the file itself,
// so that it stays the same file: its links, owner, group, mode and attributes are untouched.
// Its old contents are first copied to a new file beside it; a write that fails part-way puts
// them back, and until the new contents are complete on the disk the copy stays, so that a crash
// never leaves only a half file. The copy is removed once it is no longer needed.
//
// Needs the rights to read and write the file and to create the copy in its folder; opening is
// tried `open_attempts` times. Failures are std::system_error with the system's error number.
void write_in_place_keeping_a_copy(const std::filesystem::path& target, std::string_view bytes,
                                   int open_attempts);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace corvane {

// Gives the existing regular file `target` the contents `bytes` by writing into the file itself,
// so that it stays the same file: its links, owner, group, mode and attributes are untouched.
// Its old contents are first copied to a new file beside it; a write that fails part-way puts
// them back, and until the new contents are complete on the disk the copy stays, so that a crash
// never leaves only a half file. The copy is removed once it is no longer needed.
//
// A close that fails after the new contents were written puts the old ones back as well: the
// data may not have reached the disk. Only when the old contents cannot be put back does the copy
// stay (see unfinished_write_copies).
//
// Needs the rights to read and write the file and to create the copy in its folder; opening is
// tried `open_attempts` times. Failures are std::system_error with the system's error number.
// `close_file` closes the written file; it is replaced only to make a close fail.
using Close_File = std::function<void(int fd)>;
void write_in_place_keeping_a_copy(const std::filesystem::path& target, std::string_view bytes,
                                   int open_attempts, const Close_File& close_file = {});

// The copies of `target`'s earlier contents that writes in place did not remove because they did
// not finish (a kill, a lost power, a failure to put the old contents back): hidden regular files
// of this user beside the file it leads to, named as the writes name them. Oldest first.
std::vector<std::filesystem::path> unfinished_write_copies(const std::filesystem::path& target);

} // namespace corvane

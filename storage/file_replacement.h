// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>

namespace corvane {

// Gives `file` the contents `bytes` so that a failure or a crash part-way never leaves only a
// half file, and so that the file stays the one its users know: owner, group, mode, extended
// attributes and hard links stay as they were, and a symbolic link keeps pointing where it did.
//
// Two routes. Where a new file beside it can be given all of the old one's identity, the bytes go
// to that new file, which is then renamed over the old one. Where it cannot (a file of another
// owner or of a group the user is not in, an attribute the user may not set, more than one link,
// a rename that the folder refuses, as a sticky folder does, or a file that is a mount point of
// its own), the bytes are written into the file itself while a copy of its old contents is kept
// beside it (see in_place_write.h).
//
// The rights are those of writing the file in place: a file without write permission is refused
// and stays as it is, and so is any file in a folder without write permission, where the new file
// or the copy cannot be made. A name that is not a regular file (a device, a FIFO, a folder) is
// written or refused as an open for writing in place would do; there is nothing to rename over.
//
// Opening (checking the rights and creating the new file) is tried `open_attempts` times.
// Failures are std::system_error with the system's error number.
void replace_file(const std::filesystem::path& file, std::string_view bytes, int open_attempts = 1);

} // namespace corvane

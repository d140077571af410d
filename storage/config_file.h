// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/config_record.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace corvane {

// The configuration file (*.sim): sixteen lines, line n holding the text of entry 80 + n, each
// ending in CR LF; no header, no keys, no conversion of characters.
//
// Both operations raise corvane::Error with the I/O error's message (see io_error_text.h) when the
// file cannot be opened, read or written. Opening is tried twice.

// Writes the entries' current texts in entry order. The file is replaced whole: a save that fails
// part-way leaves the previous file as it was. An entry holding a byte that the file cannot keep
// as it is (CR, LF, byte 26) refuses the save, naming the entry, before the file is touched.
// Where an earlier save of the file did not finish (a kill, a lost power) and left the copy of
// what the file held before it (see unfinished_write_copies), a save that succeeds removes the
// copy and says so in the notice it gives; a save that fails names a copy it leaves in its error.
std::optional<std::string> save_config_file(const Config_Record& record,
                                            const std::filesystem::path& file);

// The bytes save_config_file writes for `record`, refused as it refuses them.
std::string config_file_bytes(const Config_Record& record);

// Assigns entries 81 to 96 in order from the file's lines, as program assignments: each entry's
// change rule runs before the next line is read, and an error it raises is shown through the
// record's error sink while the load goes on. A line the file lacks assigns the empty text; lines
// after the sixteenth are not read. A load that fails part-way leaves the entries already assigned
// with their new texts. The file is never created or changed. A name that is not a regular file
// is refused at once, without waiting: "Not a regular file (a named pipe)", "(a socket)" or
// "(a device)". When an earlier save of the file did not finish, the notice it gives says that
// the file may hold only part of what was saved and where what it held before is kept.
std::optional<std::string> load_config_file(Config_Record& record,
                                            const std::filesystem::path& file);

// More than this many bytes in the first sixteen lines is refused with "File too large": no
// configuration comes near it, and a device that never ends a line must not hang the program.
inline constexpr std::size_t config_file_limit = 16 * 1024 * 1024;

} // namespace corvane

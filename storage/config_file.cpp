// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/config_file.h"

#include "model/entry_table.h"
#include "model/error.h"
#include "storage/config_line_reader.h"
#include "storage/file_replacement.h"
#include "storage/in_place_write.h"
#include "storage/io_error_text.h"
#include "storage/posix_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvane {

namespace {

// Saves and loads a record's entries as the lines of a file. Saving builds all the bytes first, so
// an entry that cannot be kept stops it before the disk is touched, and then replaces the file.
// Loading assigns each line straight into the record as it is read. Both look for copies left by
// an unfinished earlier save and return a notice about them, or nothing, and both turn system
// errors into Error.
constexpr int open_attempts = 2;

// Why a *.sim file cannot keep `text` as a line, or nothing when it can: reading it back ends
// the line at an LF and the file at byte 26, and a CR is a line end to any other reader of a
// text file.
std::optional<std::string> why_unsavable(std::string_view text) {
    std::size_t at = text.find_first_of(std::string_view("\r\n\x1a", 3));
    if (at == std::string_view::npos)
        return std::nullopt;
    const char* what = text[at] == '\r' ? "a CR" : text[at] == '\n' ? "an LF" : "byte 26 (Ctrl-Z)";
    // Counted in bytes from 1: in "AB" followed by an LF the search gives 2 and the message says
    // character 3.
    return "its character " + std::to_string(at + 1) + " is " + what +
           ", which a *.sim file cannot keep";
}

std::string names_of(const std::vector<std::filesystem::path>& files) {
    std::string names;
    for (const auto& file : files)
        names += (names.empty() ? "" : " and ") + file.string();
    return names;
}

} // namespace

std::string config_file_bytes(const Config_Record& record) {
    std::string bytes;
    for (int n = first_entry; n <= last_entry; ++n) {
        if (auto reason = why_unsavable(record.entry(n)))
            throw Error("Entry " + std::to_string(n) + " cannot be saved: " + *reason +
                        "; the file was not changed");
        bytes += record.entry(n);
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<std::string> save_config_file(const Config_Record& record,
                                            const std::filesystem::path& file) {
    const std::string bytes = config_file_bytes(record);
    // Listed before the replacement, so that a copy left by this save can be told from older ones.
    const std::vector<std::filesystem::path> earlier = unfinished_write_copies(file);
    try {
        replace_file(file, bytes, open_attempts);
    } catch (const Not_Regular_File& e) {
        // Windows refuses to replace a device by its name ("COM1.sim" is the serial port).
        throw Error("Not a regular file (" + e.kind() + ")");
    } catch (const std::system_error& e) {
        std::string message = io_error_text(e.code().value(), file);
        const auto kept = unfinished_write_copies(file);
        // One copy before and two now means this save left its own; the message takes the last, so
        // the list must end with the newest.
        if (kept.size() > earlier.size())
            message += "; what the file held before this save is kept in " + kept.back().string();
        throw Error(message);
    }
    if (earlier.empty())
        return std::nullopt;
    // Reached only once replace_file has returned: until then these copies may be the only full
    // version of the earlier contents.
    for (const auto& copy : earlier) {
        std::error_code ignored;
        std::filesystem::remove(copy, ignored);
    }
    return "An earlier save of " + file.string() + " had not finished; " + names_of(earlier) +
           ", the copy of what the file held before it, was removed now that the file is saved "
           "in full";
}

std::optional<std::string> load_config_file(Config_Record& record,
                                            const std::filesystem::path& file) {
    try {
        // Only the opening is repeated; a read error further on ends the load at once.
        Open_File input = with_attempts(open_attempts, [&] { return open_for_reading(file); });
        Config_Line_Reader lines(input.fd(), config_file_limit);
        // Reading and assigning alternate, so a read error at the fifth line leaves four entries
        // new and twelve old.
        for (int n = first_entry; n <= last_entry; ++n)
            record.assign(n, lines.next_line());
    } catch (const Not_Regular_File& e) {
        throw Error("Not a regular file (" + e.kind() + ")");
    } catch (const std::system_error& e) {
        throw Error(io_error_text(e.code().value(), file));
    }
    const std::vector<std::filesystem::path> copies = unfinished_write_copies(file);
    if (copies.empty())
        return std::nullopt;
    return "An earlier save of " + file.string() +
           " did not finish, so the file may hold only part of what was saved. What it held "
           "before that save is kept in " +
           names_of(copies);
}

} // namespace corvane

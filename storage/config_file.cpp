#include "storage/config_file.h"

#include "model/entry_table.h"
#include "model/error.h"
#include "storage/config_line_reader.h"
#include "storage/file_replacement.h"
#include "storage/io_error_text.h"
#include "storage/posix_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace corvane {

namespace {

constexpr int open_attempts = 2;

// Why a *.sim file cannot keep `text` as a line, or nothing when it can: reading it back ends
// the line at an LF and the file at byte 26, and a CR is a line end to any other reader of a
// text file.
std::optional<std::string> why_unsavable(std::string_view text) {
    std::size_t at = text.find_first_of(std::string_view("\r\n\x1a", 3));
    if (at == std::string_view::npos)
        return std::nullopt;
    const char* what = text[at] == '\r' ? "a CR" : text[at] == '\n' ? "an LF" : "byte 26 (Ctrl-Z)";
    return "its character " + std::to_string(at + 1) + " is " + what +
           ", which a *.sim file cannot keep";
}

} // namespace

void save_config_file(const Config_Record& record, const std::filesystem::path& file) {
    std::string bytes;
    for (int n = first_entry; n <= last_entry; ++n) {
        if (auto reason = why_unsavable(record.entry(n)))
            throw Error("Entry " + std::to_string(n) + " cannot be saved: " + *reason +
                        "; the file was not changed");
        bytes += record.entry(n);
        bytes += "\r\n";
    }
    try {
        replace_file(file, bytes, open_attempts);
    } catch (const Not_Regular_File& e) {
        // Windows refuses to replace a device by its name ("COM1.sim" is the serial port).
        throw Error("Not a regular file (" + e.kind() + ")");
    } catch (const std::system_error& e) {
        throw Error(io_error_text(e.code().value(), file));
    }
}

void load_config_file(Config_Record& record, const std::filesystem::path& file) {
    try {
        Open_File input = with_attempts(open_attempts, [&] { return open_for_reading(file); });
        Config_Line_Reader lines(input.fd(), config_file_limit);
        for (int n = first_entry; n <= last_entry; ++n)
            record.assign(n, lines.next_line());
    } catch (const Not_Regular_File& e) {
        throw Error("Not a regular file (" + e.kind() + ")");
    } catch (const std::system_error& e) {
        throw Error(io_error_text(e.code().value(), file));
    }
}

} // namespace corvane

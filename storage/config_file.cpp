#include "config_file.h"

#include "config_line_reader.h"
#include "entry_table.h"
#include "error.h"
#include "file_replacement.h"
#include "io_error_text.h"
#include "posix_file.h"

#include <string>
#include <system_error>

namespace corvane {

namespace {

constexpr int open_attempts = 2;

Open_File open_config_for_reading(const std::filesystem::path& file) {
    for (int attempt = 1;; ++attempt) {
        try {
            return open_for_reading(file);
        } catch (const std::system_error&) {
            if (attempt >= open_attempts)
                throw;
        }
    }
}

} // namespace

void save_config_file(const Config_Record& record, const std::filesystem::path& file) {
    std::string bytes;
    for (int n = first_entry; n <= last_entry; ++n) {
        bytes += record.entry(n);
        bytes += "\r\n";
    }
    try {
        replace_file(file, bytes, open_attempts);
    } catch (const std::system_error& e) {
        throw Error(io_error_text(e.code().value(), file));
    }
}

void load_config_file(Config_Record& record, const std::filesystem::path& file) {
    try {
        Open_File input = open_config_for_reading(file);
        Config_Line_Reader lines(input.fd(), config_file_limit);
        for (int n = first_entry; n <= last_entry; ++n)
            record.assign(n, lines.next_line());
    } catch (const std::system_error& e) {
        throw Error(io_error_text(e.code().value(), file));
    }
}

} // namespace corvane

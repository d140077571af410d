// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/phonebook_file.h"

#include "phone/entry_text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace corvane {

namespace {

// Loads a phonebook from a text file and saves it back. Loading reads the whole file and parses it
// line by line; the first bad line throws through fail(), as "source:line: reason", so no
// half-read book is returned. Saving writes the lines to a second file and then renames it over
// the first, so a failed write leaves the old file as it was.
[[noreturn]] void fail(std::string_view source, std::size_t line_number, std::string_view why) {
    throw Phonebook_File_Error(std::string(source) + ":" + std::to_string(line_number) + ": " +
                               std::string(why));
}

// Taking off '\r' lets files with CRLF line ends read alike. Blanks between the parts stay, and
// parse_entry() does not skip them.
std::string_view trimmed(std::string_view line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

} // namespace

Phonebook parse_phonebook(std::string_view text, std::string_view source_name) {
    Phonebook book;
    std::size_t line_number = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the file.
        ++line_number;
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // A last line without '\n' leaves end at npos; the text is then emptied, which ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.starts_with('#'))
            continue;
        Parsed_Entry parsed = parse_entry(line);
        // Looked at before the fault, so 300,112 is reported for its location, not for the missing
        // quotes.
        if (!parsed.location || !Phonebook::valid_location(*parsed.location))
            fail(source_name, line_number, "expected a location from 1 to 250");
        // A location alone, which AT+CPBW= takes as a deletion, is an error in a file.
        if (!parsed.entry)
            fail(source_name, line_number, parsed.fault);
        const int location = *parsed.location;
        Phonebook_Entry& entry = *parsed.entry;
        if (auto refusal = Phonebook::refusal(entry))
            fail(source_name, line_number, *refusal);
        // store() would silently replace the earlier entry.
        if (book.find(location))
            fail(source_name, line_number,
                 "location " + std::to_string(location) + " is listed twice");
        book.store(location, std::move(entry));
    }
    return book;
}

Phonebook load_phonebook(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Phonebook_File_Error("cannot read " + path.string() + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets the fail state of text, not of in, and so loads as an empty book.
    if (in.bad())
        throw Phonebook_File_Error("cannot read " + path.string());
    return parse_phonebook(text.str(), path.string());
}

void save_phonebook(const Phonebook& book, const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    // The name stays in the same directory, so the rename does not cross file systems.
    temporary += ".new";
    {
        // The inner block closes the file before it is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            throw Phonebook_File_Error("cannot write " + temporary.string() + ": " +
                                       std::strerror(errno));
        // Begins with '#', so parse_phonebook() skips it.
        out << "# location,\"number\",type,\"name\"\n";
        for (const auto& [location, entry] : book.entries())
            out << format_entry(location, entry) << '\n';
        // Pushes out buffered bytes so that a full disk shows in the check below; the destructor
        // would report nothing.
        out.flush();
        if (!out)
            throw Phonebook_File_Error("cannot write " + temporary.string());
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // A failed removal is passed over, so that the error reported is the one from the rename.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw Phonebook_File_Error("cannot replace " + path.string() + ": " + error.message());
    }
}

} // namespace corvane

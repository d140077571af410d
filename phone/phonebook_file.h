// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "phone/phonebook.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace corvane {

// A phonebook file: one line per stored location, written as the phone lists it,
//   81,"112",129,"N1"
// Blank lines and lines starting with '#' are skipped.

class Phonebook_File_Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole text is checked before anything is returned, so a bad file changes nothing.
Phonebook parse_phonebook(std::string_view text, std::string_view source_name);
Phonebook load_phonebook(const std::filesystem::path& path);
// Written beside the file first and then renamed over it, so a failed write keeps the old file.
void save_phonebook(const Phonebook& book, const std::filesystem::path& path);

} // namespace corvane

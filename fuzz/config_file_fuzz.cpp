// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration loader under arbitrary file contents: it hands each entry the line the file
// holds for it (checked against a separate reading of the same bytes), the form's rules survive
// whatever arrives, and what was loaded saves and loads back unchanged, unless an entry holds a
// CR, which the save refuses without writing.
#include "model/config_record.h"
#include "model/entry_table.h"
#include "model/error.h"
#include "model/main_form_model.h"
#include "storage/config_file.h"
#include "tests/support/recording_sink.h"
#include "tests/support/require.h"
#include "tests/support/temp_folder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using corvane::test_support::Quiet_Sink;
using corvane::test_support::require;

// Memory-backed where there is such a folder: every run writes files. Made at the first run and
// removed when the program exits.
fs::path work_file(const char* name) {
    static const corvane::test_support::Temp_Folder folder(
        fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
    return folder / name;
}

// The lines as the file format defines them, read independently of the loader.
std::vector<std::string> lines_of(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\x1a'));
    std::vector<std::string> lines;
    while (!bytes.empty() && lines.size() < corvane::entry_count) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (end != std::string_view::npos && line.ends_with('\r'))
            line.remove_suffix(1);
        lines.emplace_back(line);
    }
    lines.resize(corvane::entry_count);
    return lines;
}

std::vector<std::string> entries(const corvane::Config_Record& record) {
    std::vector<std::string> texts;
    for (int n = corvane::first_entry; n <= corvane::last_entry; ++n)
        texts.push_back(record.entry(n));
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const fs::path input = work_file("input.sim");
    corvane::test_support::write_bytes(input, std::string(bytes));

    Quiet_Sink quiet;
    corvane::Config_Record loaded(quiet);
    corvane::load_config_file(loaded, input);
    corvane::Config_Record expected(quiet);
    const auto lines = lines_of(bytes);
    for (int n = corvane::first_entry; n <= corvane::last_entry; ++n)
        expected.assign(n, lines[n - corvane::first_entry]);
    require(entries(loaded) == entries(expected));

    corvane::Main_Form_Model form(quiet, quiet);
    corvane::load_config_file(form.record(), input);

    const fs::path copy = work_file("copy.sim");
    fs::remove(copy);
    try {
        corvane::save_config_file(loaded, copy);
    } catch (const corvane::Error&) {
        // A lone CR loads as part of its entry, but a *.sim file cannot keep it: the save
        // refuses such an entry and writes nothing.
        const auto texts = entries(loaded);
        require(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
            return text.find('\r') != std::string::npos;
        }));
        require(!fs::exists(copy));
        return 0;
    }
    corvane::Config_Record reloaded(quiet);
    corvane::load_config_file(reloaded, copy);
    require(entries(reloaded) == entries(loaded));
    return 0;
}

// The configuration loader under arbitrary file contents: it hands each entry the line the file
// holds for it (checked against a separate reading of the same bytes), the form's rules survive
// whatever arrives, and what was loaded saves and loads back unchanged.
#include "model/config_record.h"
#include "model/entry_table.h"
#include "model/error.h"
#include "model/main_form_model.h"
#include "storage/config_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Quiet : corvane::Error_Sink, corvane::Beeper {
    void show_error(const std::string&) override {}
    void beep() override {}
};

void require(bool holds) {
    if (!holds)
        std::abort();
}

fs::path work_file(const char* name) {
    // Memory-backed where there is such a folder: every run writes files. Never destroyed, so that
    // the clean-up at exit still has it.
    static const fs::path* folder = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        auto made = new fs::path(base / ("corvane-config-fuzz-" + std::to_string(::getpid())));
        fs::create_directories(*made);
        std::atexit([] { fs::remove_all(*folder); });
        return made;
    }();
    return *folder / name;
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
    std::ofstream(input, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());

    Quiet quiet;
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
    corvane::save_config_file(loaded, copy);
    corvane::Config_Record reloaded(quiet);
    corvane::load_config_file(reloaded, copy);
    require(entries(reloaded) == entries(loaded));
    return 0;
}

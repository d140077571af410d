// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a station's units file before any port is opened: the time and the memory that reading
// and checking the file takes, for files of a given number of rows. Two kinds of file:
//   numbers:  each unit with its own N1 and N2 (entries 81 and 82), the rest from the template,
//             as an installer's batch usually is;
//   settings: each unit with its own values in entries 86 and 87 as well, so that no two units
//             share the work of the entries' rules.
// Each measurement runs in a child process of its own, so that its peak memory is its own.
//   units_file_bench [ROWS...]   (default: 10000 100000)

#include "station/station_units.h"
#include "tests/support/temp_folder.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;

namespace {

const std::vector<std::string> template_entries{"612345678", "698765432", "",         "555",
                                                "4711",      "0",         "600",      "255",
                                                "11110011",  "00000101",  "00000011", "00000011",
                                                "11111111",  "00000000",  "10000001", "01111110"};

std::string units_text(std::size_t rows, bool settings) {
    std::string text = settings ? "unit,81,82,86,87\n" : "unit,81,82\n";
    for (std::size_t i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        text += "Unit " + n + ",6" + std::string(8 - n.size() % 9, '0') + n + ",7" +
                std::string(8 - n.size() % 9, '1') + n;
        if (settings)
            text += "," + std::to_string(i % 65536) + "," + std::to_string((i * 7) % 65536);
        text += "\n";
    }
    return text;
}

long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void measure(std::size_t rows, bool settings) {
    Temp_Folder dir;
    const auto file = dir / "units.csv";
    write_bytes(file, units_text(rows, settings));
    const long before = peak_kib();
    const auto start = std::chrono::steady_clock::now();
    const Station_Units units =
        build_station_units(template_texts("the template", template_entries), file);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-9s %8zu %8zu %8zu %9.2f %10.1f %10.1f\n", settings ? "settings" : "numbers",
                rows, units.units.size(), units.problems.size(), seconds, peak_kib() / 1024.0,
                (peak_kib() - before) / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    if (sizes.empty())
        sizes = {10000, 100000};
    std::printf("%-9s %8s %8s %8s %9s %10s %10s\n", "file", "rows", "units", "problems", "seconds",
                "peak MiB", "added MiB");
    std::fflush(stdout);
    for (bool settings : {false, true})
        for (std::size_t rows : sizes) {
            const pid_t child = fork();
            if (child == 0) {
                measure(rows, settings);
                _exit(0);
            }
            waitpid(child, nullptr, 0);
        }
    return 0;
}

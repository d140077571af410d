// SPDX-License-Identifier: GPL-3.0-or-later
// A station with --labels rewrites its labels' PDF after every unit logged ok, beside its lanes:
// the time of one rewrite, for a batch with a given number of units done, and the file's size.
// "whole": every label worked out afresh (the first write, or a PDF saved from the window);
// "rewrite": after one more unit, the others' parts kept from the write before, as the station
// does. Median of a few writes each.
//   labels_bench [UNITS...]   (default: 1 100 1000)

#include "station/unit_labels.h"
#include "tests/support/temp_folder.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace corvane;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::vector<std::size_t> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::max<std::size_t>(1, std::strtoul(argv[i], nullptr, 10)));
    if (counts.empty())
        counts = {1, 100, 1000};
    const test_support::Temp_Folder folder;
    std::printf("units  whole (median ms)  rewrite (median ms)  per label (ms)  file (KiB)\n");
    for (std::size_t count : counts) {
        std::vector<Unit_Label> labels;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            labels.push_back({"Unit " + n, "8999000000" + std::string(10 - n.size(), '0') + n,
                              "+34600" + std::string(6 - n.size() % 7, '0') + n, "2026-12-18"});
        }
        const int runs = count >= 1000 ? 3 : 7;
        const auto timed = [](const auto& write) {
            const auto start = std::chrono::steady_clock::now();
            write();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                             start)
                .count();
        };
        const std::vector<Unit_Label> before(labels.begin(), labels.end() - 1);
        std::vector<double> wholes, rewrites;
        for (int run = 0; run < runs; ++run) {
            wholes.push_back(timed([&] { write_labels(folder / "labels.pdf", labels, {}); }));
            Label_Cache cache;
            write_labels(folder / "labels.pdf", before, {}, &cache);
            rewrites.push_back(
                timed([&] { write_labels(folder / "labels.pdf", labels, {}, &cache); }));
        }
        const double whole = median(wholes);
        const double rewrite = median(rewrites);
        std::printf("%5zu  %17.1f  %19.1f  %14.2f  %10.0f\n", count, whole, rewrite,
                    rewrite / static_cast<double>(count),
                    static_cast<double>(std::filesystem::file_size(folder / "labels.pdf")) / 1024);
    }
}

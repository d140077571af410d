// SPDX-License-Identifier: GPL-3.0-or-later
// A station with --labels rewrites its labels' PDF after every unit logged ok, in the lane that
// logged it: the time of one rewrite, for a batch with a given number of units done, and the
// file's size. Median of a few rewrites each.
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

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::vector<std::size_t> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::strtoul(argv[i], nullptr, 10));
    if (counts.empty())
        counts = {1, 100, 1000};
    const test_support::Temp_Folder folder;
    std::printf("units  rewrite (median ms)  per label (ms)  file (KiB)\n");
    for (std::size_t count : counts) {
        std::vector<Unit_Label> labels;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            labels.push_back({"Unit " + n, "8999000000" + std::string(10 - n.size(), '0') + n,
                              "+34600" + std::string(6 - n.size() % 7, '0') + n, "2026-12-18"});
        }
        const int runs = count >= 1000 ? 3 : 7;
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            write_labels(folder / "labels.pdf", labels, {});
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        std::printf("%5zu  %19.1f  %14.2f  %10.0f\n", count, median,
                    median / static_cast<double>(count),
                    static_cast<double>(std::filesystem::file_size(folder / "labels.pdf")) / 1024);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Read SIM, Write SIM and Erase SIM against the simulated phone at two wire speeds with a small
// answer delay: the wall time against the least time the bytes need on the wire plus the delays
// (the floor no program can beat), and the CPU time of the program's thread meanwhile.

#include "phone/threaded_phone.h"
#include "tests/support/cpu_time.h"
#include "tests/support/phonebooks.h"
#include "tests/support/programmer.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;
using namespace std::chrono;

namespace {

Phonebook configuration() {
    return phonebook_of({"612345678", "698765432", "112", "", "1234567", "0", "15", "3", "00010000",
                         "11000000", "00000001", "10101010", "01010101", "00110011", "11110000",
                         "00001111"});
}

struct Figures {
    double wall_ms, floor_ms, cpu_ms, commands;
};

Figures measure(Op op, int baud, milliseconds delay) {
    Phone_Options options;
    options.wire_baud = baud;
    options.answer_delay = delay;
    options.echo = false; // an echo travels while the command is still being sent
    Threaded_Phone phone(options, configuration());
    Programmer program(phone, Port_Settings().Timeout_for_command, std::to_string(baud));

    struct Counters {
        std::uint64_t in, out, echoed, commands;
    };
    auto counters = [&] {
        return phone.with_phone([](Simulated_Phone& p) {
            return Counters{p.bytes_received(), p.bytes_sent(), p.bytes_echoed(),
                            p.lines_received()};
        });
    };
    const double turnaround_ms = phone.with_phone(
        [](Simulated_Phone& p) { return duration<double, std::milli>(p.turnaround()).count(); });
    const Counters before = counters();
    const double cpu_before = cpu_ms(true);
    const auto start = steady_clock::now();
    run_operation(program, op);
    const double wall = duration<double, std::milli>(steady_clock::now() - start).count();
    const double cpu = cpu_ms(true) - cpu_before;
    const Counters after = counters();
    if (program.view.status.find("OK") == std::string::npos)
        std::printf("  (the operation ended with \"%s\")\n", program.view.status.c_str());
    // Each command's LF travels while the phone turns the command round, and its echo while it is
    // being sent. Every command the operation sent counts: the alignment point's, the select
    // command, one per entry, and the one that leaves the echo as it was found.
    const double commands = double(after.commands - before.commands);
    const double byte_ms = 10e3 / baud;
    const double bytes = double(after.in - before.in) - commands + double(after.out - before.out) -
                         double(after.echoed - before.echoed);
    return {wall, bytes * byte_ms + commands * turnaround_ms, cpu, commands};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("%-6s %7s %9s %9s %7s %8s %9s   (median of %d runs, 5 ms answer delay)\n", "op",
                "baud", "wall ms", "floor ms", "ratio", "CPU ms", "commands", runs);
    for (int baud : {9600, 115200})
        for (Op op : {Op::read, Op::write, Op::erase}) {
            std::vector<Figures> all;
            for (int run = 0; run < runs; ++run)
                all.push_back(measure(op, baud, milliseconds(5)));
            std::sort(all.begin(), all.end(), [](const Figures& a, const Figures& b) {
                return a.wall_ms / a.floor_ms < b.wall_ms / b.floor_ms;
            });
            const Figures& m = all[all.size() / 2];
            std::printf("%-6s %7d %9.1f %9.1f %7.3f %8.1f %9.0f\n", op_name(op), baud, m.wall_ms,
                        m.floor_ms, m.wall_ms / m.floor_ms, m.cpu_ms, m.commands);
        }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// What a wait for the phone costs: the CPU time of a wait with no answer, and how close 17 commands
// (select and 16 reads) come to the time their bytes need on a 9600-baud wire.

#include "demo_port/demo_line.h"
#include "link/comm_functions.h"
#include "link/port_opener.h"
#include "link/qt_phone_link.h"
#include "phone/threaded_phone.h"
#include "tests/support/cpu_time.h"
#include "tests/support/phonebooks.h"
#include "tests/support/programmer.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;
using namespace std::chrono;

namespace {

double seconds_since(steady_clock::time_point start) {
    return duration<double>(steady_clock::now() - start).count();
}

// Takes the port over and sends one read that should get no answer, so the call blocks until the
// limit runs out. The phone's own thread, where there is one, counts in the CPU time too.
void idle_wait(const char* what, Port_Handle handle, std::int32_t limit) {
    Link_Program program(limit);
    program.handle = std::move(handle);
    // Both clocks are read after the program has been built and given its port, so neither is part
    // of the figures.
    const double cpu_before = cpu_ms();
    const auto start = steady_clock::now();
    // Any other verdict means the wait ended some other way, so the printed line is marked.
    const bool timed_out =
        program.verdict("AT+CPBR=81\r\n").kind == corvane::Verdict::Kind::timed_out;
    const double wall = seconds_since(start);
    const double cpu = cpu_ms() - cpu_before;
    std::printf("  %-38s %5.2f s waited, %6.1f ms CPU, %5.2f ms CPU per second%s\n", what, wall,
                cpu, cpu / wall, timed_out ? "" : "  (did not time out!)");
}

Phonebook sixteen_entries() {
    return phonebook_of({"0612345678", "0698765432", "112", "", "1234567", "90", "15", "3",
                         "00010000", "11000000", "00000001", "10101010", "01010101", "00110011",
                         "11110000", "00001111"});
}

// The least time one command and its answer can take on the wire: every byte of the command up to
// its CR (the LF travels while the phone turns the command round), the turnaround, every byte of
// the answer, and the pauses between its pieces. A byte is 10 bits.
double floor_ms(const Phone_Options& options, std::size_t command_bytes, std::size_t answer_bytes,
                double turnaround_ms) {
    // At 9600 baud a byte takes 10000 / 9600 = 1.04 ms. A 12-byte command with a 20-byte answer
    // needs 31 of them, 32.3 ms, before turnaround and pauses.
    const double byte_ms = 10e3 / options.wire_baud;
    // Rounded up: 20 bytes in pieces of 8 make 3 pieces with 2 pauses between them. A piece size
    // of 0 means the answer comes whole, and must not reach the division.
    const std::size_t pieces =
        options.piece_size == 0 ? 1 : (answer_bytes + options.piece_size - 1) / options.piece_size;
    return (command_bytes - 1 + answer_bytes) * byte_ms + turnaround_ms +
           (pieces - 1) * duration<double, std::milli>(options.piece_pause).count();
}

// through_demo: the phone inside the program (the DEMO port) in place of one on a pseudo-terminal.
void full_read(const char* what, Phone_Options options, int runs, bool through_demo = false) {
    std::vector<double> ratios;
    double wall_ms = 0, total_floor_ms = 0;
    Demo_Phone demo;
    Port_Opener ports;
    provide_demo_port(ports, demo);
    for (int run = 0; run < runs; ++run) {
        Threaded_Phone phone(options, sixteen_entries());
        // Lets the same measuring code ask either phone. Both branches must give the same type,
        // since the return type is deduced.
        auto with_phone = [&](auto f) {
            if (through_demo)
                return f(demo.phone());
            return phone.with_phone(f);
        };
        if (through_demo) {
            // The demo phone outlives the single run, so each run sets its options and entries
            // again, before the turnaround is asked and the port opened.
            demo.phone().set_options(options);
            demo.phone().phonebook() = sixteen_entries();
        }
        const double turnaround = with_phone([](Simulated_Phone& p) {
            return duration<double, std::milli>(p.turnaround()).count();
        });
        auto bytes_sent = [&] {
            return with_phone([](Simulated_Phone& p) { return p.bytes_sent(); });
        };
        Link_Program program(1000);
        program.handle = ports.Open_Port(through_demo ? "DEMO" : phone.path(),
                                         std::to_string(options.wire_baud), "None");
        std::vector<std::string> commands{"AT+CPBS=\"SM\"\r\n"};
        for (int entry = 81; entry <= 96; ++entry)
            commands.push_back("AT+CPBR=" + std::to_string(entry) + "\r\n");

        double floor = 0, wall = 0;
        bool all_ok = true;
        for (const std::string& command : commands) {
            // Read before the clock starts, so that asking the phone is not timed.
            const auto sent_before = bytes_sent();
            const auto start = steady_clock::now();
            // The verdict stands first so that a command is still sent after an earlier one
            // failed; the other way round, && would skip it.
            all_ok = program.verdict(command).ok() && all_ok;
            wall += seconds_since(start) * 1e3;
            // The phone's count of sent bytes includes the echo, which travels alongside the
            // command and adds no time of its own: 32 bytes sent for a 12-byte command leave an
            // answer of 20.
            const std::size_t echoed = options.echo ? command.size() : 0;
            floor +=
                floor_ms(options, command.size(), bytes_sent() - sent_before - echoed, turnaround);
        }
        if (!all_ok)
            std::printf("  %s: a command failed\n", what);
        ratios.push_back(wall / floor);
        // Overwritten by each run: the wall and floor printed are the last run's, while the ratio
        // is the median of all, so it need not be their quotient.
        wall_ms = wall;
        total_floor_ms = floor;
    }
    // Sorted, the best ratio is in front and the middle one of 5 runs is at index 2. There must be
    // at least one run.
    std::sort(ratios.begin(), ratios.end());
    std::printf("  %-38s wall %6.1f ms, floor %6.1f ms, ratio %.3f (median of %d, best %.3f)\n",
                what, wall_ms, total_floor_ms, ratios[ratios.size() / 2], runs, ratios.front());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);

    std::printf("Idle wait with no answer (CPU of the whole process):\n");
    {
        Phone_Options silent;
        // The same location that idle_wait reads; the silence is set for this one.
        silent.fault_location = 81;
        silent.fault = Location_Fault::silence;
        Threaded_Phone phone(silent);
        idle_wait("pseudo-terminal, silent phone", Open_Port(phone.path(), "9600", "None"), 3000);
    }
    idle_wait("no port", Port_Handle(), 3000);
    idle_wait("failed open", Port_Handle::failed("/dev/ttyS9: No such file or directory"), 3000);

    std::printf("17 commands (select, read 81..96) at 9600 baud:\n");
    // One set of options is changed from case to case, so each case first undoes what the last one
    // added and shows the cost of a single change.
    Phone_Options options;
    options.wire_baud = 9600;
    options.echo = false;
    full_read("echo off", options, 5);
    options.echo = true;
    full_read("echo on (sent alongside the command)", options, 5);
    options.echo = false;
    options.answer_delay = milliseconds(20);
    full_read("echo off, 20 ms answer delay", options, 5);
    options.answer_delay = {};
    options.piece_size = 8;
    options.piece_pause = milliseconds(5);
    full_read("echo off, 8-byte pieces, 5 ms apart", options, 5);
    // Back to the defaults, which also drops the wire speed, so that is set again.
    options = {};
    options.wire_baud = 9600;
    full_read("DEMO port, echo on", options, 5, true);
    return 0;
}

// Read SIM, Write SIM and Erase SIM against the simulated phone at two wire speeds with a small
// answer delay: the wall time against the least time the bytes need on the wire plus the delays
// (the floor no program can beat), and the CPU time of the program's thread meanwhile.

#include "link/comm_functions.h"
#include "link/phonebook_operations.h"
#include "link/qt_event_pump.h"
#include "link/qt_phone_link.h"
#include "model/main_form_model.h"
#include "phone/threaded_phone.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace corvane;
using namespace std::chrono;

namespace {

struct Quiet_View : Operation_View, Error_Sink, Beeper {
    void set_button_enabled(Button, bool) override {}
    void set_status_text(const std::string& text) override { status = text; }
    void set_detail_text(const std::string&) override {}
    void set_progress(int) override {}
    void beep() override {}
    void show_error(const std::string&) override {}
    std::string status;
};

// The CPU of this thread only: the simulated phone serves from a thread of its own.
double thread_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

Phonebook configuration() {
    const char* values[16] = {"612345678", "698765432", "112",      "",
                              "1234567",   "0",         "15",       "3",
                              "00010000",  "11000000",  "00000001", "10101010",
                              "01010101",  "00110011",  "11110000", "00001111"};
    Phonebook book;
    for (int i = 0; i < 16; ++i)
        book.store(81 + i, {values[i], 129, ""});
    return book;
}

enum class Op { read, write, erase };

struct Figures {
    double wall_ms, floor_ms, cpu_ms;
};

Figures measure(Op op, int baud, milliseconds delay) {
    Phone_Options options;
    options.wire_baud = baud;
    options.answer_delay = delay;
    options.echo = false; // an echo travels while the command is still being sent
    Threaded_Phone phone(options, configuration());
    Quiet_View view;
    Main_Form_Model form(view, view);
    form.run_start_up_rules();
    Port_Settings settings;
    Port_Handle handle = Open_Port(phone.path(), std::to_string(baud), "None");
    Qt_Phone_Link link(handle, settings);
    Qt_Event_Pump pump;
    Phonebook_Operations operations(link.exchange(), pump, form.record(), view);

    auto counters = [&] {
        return phone.with_phone([](Simulated_Phone& p) {
            return std::pair{p.bytes_received(), p.bytes_sent()};
        });
    };
    const double turnaround_ms = phone.with_phone(
        [](Simulated_Phone& p) { return duration<double, std::milli>(p.turnaround()).count(); });
    const auto [in_before, out_before] = counters();
    const double cpu_before = thread_cpu_ms();
    const auto start = steady_clock::now();
    switch (op) {
    case Op::read:
        operations.Read_SIM();
        break;
    case Op::write:
        operations.Write_SIM();
        break;
    case Op::erase:
        operations.Erase_SIM();
        break;
    }
    const double wall = duration<double, std::milli>(steady_clock::now() - start).count();
    const double cpu = thread_cpu_ms() - cpu_before;
    const auto [in_after, out_after] = counters();
    if (view.status.find("OK") == std::string::npos)
        std::printf("  (the operation ended with \"%s\")\n", view.status.c_str());
    // Each command's LF travels while the phone turns the command round.
    const double byte_ms = 10e3 / baud;
    const double bytes = double(in_after - in_before - 17) + double(out_after - out_before);
    return {wall, bytes * byte_ms + 17 * turnaround_ms, cpu};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("%-6s %7s %9s %9s %7s %8s   (median of %d runs, 5 ms answer delay)\n", "op", "baud",
                "wall ms", "floor ms", "ratio", "CPU ms", runs);
    for (int baud : {9600, 115200})
        for (Op op : {Op::read, Op::write, Op::erase}) {
            std::vector<Figures> all;
            for (int run = 0; run < runs; ++run)
                all.push_back(measure(op, baud, milliseconds(5)));
            std::sort(all.begin(), all.end(), [](const Figures& a, const Figures& b) {
                return a.wall_ms / a.floor_ms < b.wall_ms / b.floor_ms;
            });
            const Figures& m = all[all.size() / 2];
            const char* name = op == Op::read ? "read" : op == Op::write ? "write" : "erase";
            std::printf("%-6s %7d %9.1f %9.1f %7.3f %8.1f\n", name, baud, m.wall_ms, m.floor_ms,
                        m.wall_ms / m.floor_ms, m.cpu_ms);
        }
    return 0;
}

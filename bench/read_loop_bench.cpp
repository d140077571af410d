// SPDX-License-Identifier: GPL-3.0-or-later
// Read SIM again and again through the real exchange against the simulated phone without echo, to
// count how often a read that should end OK does not, and to show why: each failure is printed
// with its reason and the end of its trace. Optionally under load: busy processes, one per core,
// and one that keeps writing a file, so that the program, the phone and the kernel fight for the
// CPU as on a busy machine (--busy N: N busy processes). It measures and prints; it never fails on
// time.
//
//     read_loop_bench [READS] [--load] [--busy N] [--delay MS]... [--link same|fresh]...
//                     [--start main|timer|socket]...
//
// READS (default 2000) for each combination of answer delay (default 0 and 1 ms), link (the same
// link for every read, as the window keeps it, or a fresh one per read, as corvane opens it) and
// start: called from main, as corvane calls it, or from inside an event the running loop handles,
// as the window's button runs it: a timer's, or a socket notifier's.

#include "link/comm_functions.h"
#include "link/tracing_line.h"
#include "phone/threaded_phone.h"
#include "tests/support/phonebooks.h"
#include "tests/support/programmer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test_support;
using namespace std::chrono;

namespace {

struct Arguments {
    int reads = 2000;
    bool load = false;
    unsigned busy = std::max(1u, std::thread::hardware_concurrency());
    std::vector<int> delays;
    std::vector<bool> fresh_links;
    std::vector<std::string> starts;
};

[[noreturn]] void usage() {
    std::fprintf(
        stderr,
        "usage: read_loop_bench [READS] [--load] [--busy N] [--delay MS]... [--link same|fresh]... "
        "[--start main|timer|socket]...\n");
    std::exit(2);
}

Arguments parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--load")
            arguments.load = true;
        else if (word == "--busy" && i + 1 < argc && std::atoi(argv[i + 1]) > 0)
            arguments.load = true, arguments.busy = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (word == "--delay" && i + 1 < argc)
            arguments.delays.push_back(std::atoi(argv[++i]));
        else if (word == "--link" && i + 1 < argc && argv[i + 1] == std::string("same"))
            ++i, arguments.fresh_links.push_back(false);
        else if (word == "--link" && i + 1 < argc && argv[i + 1] == std::string("fresh"))
            ++i, arguments.fresh_links.push_back(true);
        else if (word == "--start" && i + 1 < argc &&
                 (argv[i + 1] == std::string("main") || argv[i + 1] == std::string("timer") ||
                  argv[i + 1] == std::string("socket")))
            arguments.starts.push_back(argv[++i]);
        else if (std::atoi(word.c_str()) > 0)
            arguments.reads = std::atoi(word.c_str());
        else
            usage();
    }
    if (arguments.delays.empty())
        arguments.delays = {0, 1};
    if (arguments.fresh_links.empty())
        arguments.fresh_links = {false, true};
    if (arguments.starts.empty())
        arguments.starts = {"main", "timer", "socket"};
    return arguments;
}

// The load: processes of our own that die with this one, and are ended by it at the end.
class Load {
public:
    explicit Load(unsigned busy) {
        for (unsigned i = 0; i < busy; ++i)
            start([] {
                volatile unsigned long spins = 0;
                for (;;)
                    spins = spins + 1;
            });
        start([path = m_file] {
            const std::string block(1 << 20, 'x');
            for (;;) {
                std::ofstream file(path, std::ios::binary | std::ios::trunc);
                for (int i = 0; i < 8; ++i)
                    file.write(block.data(), static_cast<std::streamsize>(block.size()));
                file.flush();
                file.close();
                sync();
            }
        });
        std::printf("load: %u busy processes and one writing a file\n", busy);
    }
    ~Load() {
        for (pid_t child : m_children)
            kill(child, SIGKILL);
        for (pid_t child : m_children)
            waitpid(child, nullptr, 0);
        std::filesystem::remove(m_file);
    }

private:
    template <class Work> void start(Work work) {
        const pid_t child = fork();
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            work();
            _exit(0);
        }
        if (child > 0)
            m_children.push_back(child);
    }

    std::vector<pid_t> m_children;
    const std::filesystem::path m_file = std::filesystem::temp_directory_path() /
                                         ("read_loop_bench_load_" + std::to_string(getpid()));
};

Phonebook configuration() {
    return phonebook_of({"612345678", "698765432", "112", "", "1234567", "0", "15", "3", "00010000",
                         "11000000", "00000001", "10101010", "01010101", "00110011", "11110000",
                         "00001111"});
}

// A Programmer with the default answer limit whose port writes every byte and every decision of
// the exchange to `trace`.
struct Traced_Programmer {
    explicit Traced_Programmer(const Threaded_Phone& phone)
        : program(phone, Port_Settings().Timeout_for_command) {
        program.handle = traced_port(std::move(program.handle), exchange_trace);
        program.link.exchange().set_log(&exchange_trace);
    }
    ~Traced_Programmer() { Close_Port(program.handle); }

    std::ostringstream trace;
    Exchange_Trace exchange_trace{trace};
    Programmer program;
};

std::string last_lines(const std::string& text, int count) {
    std::size_t start = text.size();
    for (int lines = 0; start > 0 && lines <= count;)
        if (text[--start] == '\n')
            ++lines;
    return text.substr(start == 0 ? 0 : start + 1);
}

const char* kind_name(Operation_Outcome::Kind kind) {
    using Kind = Operation_Outcome::Kind;
    switch (kind) {
    case Kind::ok:
        return "ok";
    case Kind::refused:
        return "refused";
    case Kind::phone_error:
        return "phone error";
    case Kind::connection_error:
        return "connection error";
    case Kind::device_gone:
        return "device gone";
    case Kind::stopped:
        return "stopped";
    case Kind::verify_mismatch:
        return "verify mismatch";
    case Kind::sim_absent:
        return "SIM absent";
    case Kind::sim_locked:
        return "SIM locked";
    case Kind::pin_refused:
        return "PIN refused";
    case Kind::port_not_open:
        break;
    }
    return "port not open";
}

// Read SIM called at once, or from inside an event the running loop handles.
Operation_Outcome read_sim(Programmer& program, const std::string& start) {
    if (start == "main")
        return program.operations.Read_SIM();
    Operation_Outcome outcome;
    QEventLoop loop;
    auto run = [&] {
        outcome = program.operations.Read_SIM();
        loop.quit();
    };
    if (start == "timer") {
        QTimer::singleShot(0, &loop, run);
        loop.exec();
        return outcome;
    }
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        std::abort();
    QSocketNotifier notifier(pipe_ends[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        notifier.setEnabled(false);
        run();
    });
    [[maybe_unused]] auto written = write(pipe_ends[1], "x", 1);
    loop.exec();
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return outcome;
}

void loop(int reads, int delay_ms, bool fresh, const std::string& start_kind) {
    Phone_Options options;
    options.echo = false;
    options.answer_delay = milliseconds(delay_ms);
    Threaded_Phone phone(options, configuration());
    std::optional<Traced_Programmer> kept;
    std::map<std::string, int> counts{{"ok", 0}, {"connection error", 0}, {"phone error", 0}};
    std::vector<double> times;
    constexpr int shown_failures = 10;
    int failures = 0;
    int reopened = 0; // reads during which the line was given up and opened again
    for (int read = 1; read <= reads; ++read) {
        std::optional<Traced_Programmer> fresh_one;
        Traced_Programmer& traced = fresh  ? fresh_one.emplace(phone)
                                    : kept ? *kept
                                           : kept.emplace(phone);
        traced.trace.str({});
        const auto start = steady_clock::now();
        const Operation_Outcome outcome = read_sim(traced.program, start_kind);
        times.push_back(duration<double, std::milli>(steady_clock::now() - start).count());
        ++counts[kind_name(outcome.kind)];
        if (traced.trace.str().find(" * ") != std::string::npos && ++reopened <= shown_failures)
            std::printf("  read %d: the line was reopened\n%s", read,
                        last_lines(traced.trace.str(), 14).c_str());
        if (outcome.ok())
            continue;
        if (++failures <= shown_failures)
            std::printf("  read %d: %s: %s\n%s", read, kind_name(outcome.kind),
                        outcome.reason.c_str(), last_lines(traced.trace.str(), 14).c_str());
    }
    std::sort(times.begin(), times.end());
    double total = 0;
    for (double t : times)
        total += t;
    std::printf("%d reads, %d ms answer delay, %s link, started from %s:", reads, delay_ms,
                fresh ? "a fresh" : "the same", start_kind.c_str());
    for (const auto& [kind, count] : counts)
        std::printf(" %s %d,", kind.c_str(), count);
    std::printf(" reopened %d, per read %.1f ms mean, %.1f median, %.1f max\n", reopened,
                total / times.size(), times[times.size() / 2], times.back());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const Arguments arguments = parse(argc, argv);
    std::optional<Load> load; // started before Qt: the children only spin
    if (arguments.load)
        load.emplace(arguments.busy);
    QCoreApplication application(argc, argv);
    for (int delay : arguments.delays)
        for (bool fresh : arguments.fresh_links)
            for (const std::string& start : arguments.starts)
                loop(arguments.reads, delay, fresh, start);
    return 0;
}

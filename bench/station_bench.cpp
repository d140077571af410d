// SPDX-License-Identifier: GPL-3.0-or-later
// The programming station on one and on four simulated modems at 115200 baud, each with a tray of
// SIM cards that know their own numbers, and its labels kept in a PDF: per unit, the lane's time
// from its first write command until it is done with the unit (the read-back, the log line and
// the labels' rewrite asked for), against the floor of its commands (the bytes on the wire, 10
// bits a byte, plus the phone's turnaround of each command: no program can be faster), and the
// time from a SIM's insertion to the first command written to it (the card's state, ICCID and own
// number asked on the way); and the units per hour of the station. An installer stands at each
// modem: when a SIM is logged it takes it out at once and puts the next card in after a pause of 0
// to 1 s (the same pauses for every modem), so a new SIM comes at any moment of the station's
// polling.
// The labels may begin with those of earlier units, as from a log with that many units done.
//   station_bench [UNITS_PER_MODEM] [--no-labels | --labels-done N]

#include "phone/threaded_phone.h"
#include "station/station.h"
#include "tests/support/phonebooks.h"
#include "tests/support/temp_folder.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;
using namespace std::chrono;
using Clock = steady_clock;

namespace {

constexpr int baud = 115200;

const std::vector<std::string> template_entries{"612345678", "698765432", "",         "555",
                                                "4711",      "0",         "600",      "255",
                                                "11110011",  "00000101",  "00000011", "00000011",
                                                "11111111",  "00000000",  "10000001", "01111110"};

struct Unit_Figures {
    double wall_ms = 0, floor_ms = 0;
    std::optional<double> notice_ms; // from the SIM's insertion to its first write command
};

// One modem: its phone, its installer's pauses and what the station showed of it.
struct Modem {
    std::unique_ptr<Threaded_Phone> phone;
    double turnaround_ms = 0;
    std::mutex mutex;
    std::condition_variable changed;
    int logged = 0;
    bool finished = false;
    std::optional<Clock::time_point> inserted;
    Clock::time_point writing_since;
    struct Counters {
        std::uint64_t in = 0, out = 0, echoed = 0, commands = 0;
    } at_writing;
    std::vector<Unit_Figures> units;

    Counters counters() {
        return phone->with_phone([](Simulated_Phone& p) {
            return Counters{p.bytes_received(), p.bytes_sent(), p.bytes_echoed(),
                            p.lines_received()};
        });
    }
};

class Bench_View final : public Station_View {
public:
    explicit Bench_View(std::map<std::string, Modem*> modems) : m_modems(std::move(modems)) {}

    void unit_changed(std::size_t, Unit_State, const std::string&) override {}
    void next_step(const std::string& port, const std::string& text) override {
        Modem& modem = *m_modems.at(port);
        const auto now = Clock::now();
        // The lane is done with the unit: what follows its log line (the labels) is in its time.
        if (text.starts_with("Remove the SIM: unit ")) {
            const std::lock_guard lock(modem.mutex);
            if (!modem.units.empty())
                modem.units.back().wall_ms =
                    duration<double, std::milli>(now - modem.writing_since).count();
            return;
        }
        if (!text.starts_with("Writing unit "))
            return;
        modem.at_writing = modem.counters();
        const std::lock_guard lock(modem.mutex);
        modem.writing_since = now;
        Unit_Figures unit;
        if (modem.inserted)
            unit.notice_ms = duration<double, std::milli>(now - *modem.inserted).count();
        modem.units.push_back(unit);
    }
    void progress(const std::string&, const std::string&, int) override {}
    void sim_logged(const Log_Line& line) override {
        Modem& modem = *m_modems.at(line.port);
        const Modem::Counters now_at = modem.counters();
        const Modem::Counters& then = modem.at_writing;
        const double byte_ms = 10e3 / baud;
        // Each command's LF travels while the phone turns the command round, and its echo while it
        // is being sent. Every command of the write and its read-back counts, the alignment
        // point's included.
        const double commands = double(now_at.commands - then.commands);
        const double floor = (double(now_at.in - then.in) - commands +
                              double(now_at.out - then.out) - double(now_at.echoed - then.echoed)) *
                                 byte_ms +
                             commands * modem.turnaround_ms;
        const std::lock_guard lock(modem.mutex);
        if (line.result != Sim_Result::ok)
            std::printf("  %s: %s %s\n", line.port.c_str(), result_word(line.result).c_str(),
                        line.detail.c_str());
        modem.units.back().floor_ms = floor;
        ++modem.logged;
        modem.changed.notify_all();
    }
    void lane_stopped(const std::string& port, const std::string& reason) override {
        std::printf("  %s stopped: %s\n", port.c_str(), reason.c_str());
    }

private:
    std::map<std::string, Modem*> m_modems;
};

// The installer at one modem: after each SIM event the SIM comes out at once and the next card
// goes in after the next pause.
void install(Modem& modem, const std::vector<milliseconds>& pauses) {
    for (int handled = 0;; ++handled) {
        {
            std::unique_lock lock(modem.mutex);
            modem.changed.wait(lock, [&] { return modem.logged > handled || modem.finished; });
            if (modem.finished)
                return;
        }
        modem.phone->with_phone([](Simulated_Phone& p) { p.take_sim_out(); });
        std::this_thread::sleep_for(pauses[static_cast<std::size_t>(handled) % pauses.size()]);
        bool more = false;
        const auto now = Clock::now();
        modem.phone->with_phone([&](Simulated_Phone& p) { more = p.put_next_sim_in(); });
        if (!more)
            return;
        const std::lock_guard lock(modem.mutex);
        modem.inserted = now;
    }
}

struct Run_Figures {
    std::vector<Unit_Figures> units;
    double seconds = 0;
    int programmed = 0;
};

// `labels_done`: the labels of earlier units the labels file begins with; none: no labels.
Run_Figures run_station(int modem_count, int units_per_modem,
                        std::optional<std::size_t> labels_done) {
    std::mt19937 random(17);
    std::vector<milliseconds> pauses;
    for (int i = 0; i < units_per_modem; ++i)
        pauses.push_back(milliseconds(std::uniform_int_distribution(0, 1000)(random)));

    std::vector<std::unique_ptr<Modem>> modems;
    std::map<std::string, Modem*> by_port;
    Station_Settings settings;
    settings.port_settings.Baud_Rate = std::to_string(baud);
    std::string units_text = "unit,81\n";
    for (int m = 0; m < modem_count; ++m) {
        Phone_Options options;
        options.wire_baud = baud;
        options.echo = false; // an echo travels while the command is still being sent
        auto modem = std::make_unique<Modem>();
        modem->phone = std::make_unique<Threaded_Phone>(options);
        std::vector<Sim_Card> cards;
        for (int i = 0; i < units_per_modem; ++i) {
            const int n = m * units_per_modem + i;
            Sim_Card card;
            card.iccid = made_up_iccid(static_cast<std::size_t>(n));
            card.own_number = "+3460" + std::to_string(1000000 + n);
            cards.push_back(std::move(card));
            units_text += "U" + std::to_string(n) + ",6" + std::to_string(10000000 + n) + "\n";
        }
        modem->phone->with_phone([&](Simulated_Phone& p) { p.load_tray(cards); });
        modem->turnaround_ms = modem->phone->with_phone([](Simulated_Phone& p) {
            return duration<double, std::milli>(p.turnaround()).count();
        });
        settings.ports.push_back(modem->phone->path());
        by_port[modem->phone->path()] = modem.get();
        modems.push_back(std::move(modem));
    }

    Temp_Folder folder;
    if (labels_done) {
        std::vector<Unit_Label> earlier;
        for (std::size_t n = 0; n < *labels_done; ++n)
            earlier.push_back({"E" + std::to_string(n), made_up_iccid(100000 + n),
                               "+3469" + std::to_string(1000000 + n), "2026-12-18"});
        settings.labels = std::make_shared<Station_Labels>(folder.path() / "labels.pdf",
                                                           Label_Size{}, std::move(earlier));
    }
    Station_Units units =
        build_station_units(template_texts("the template", template_entries), "units", units_text);
    for (const std::string& problem : units.problems)
        std::printf("  %s\n", problem.c_str());
    Station_Log log(folder.path() / "units-log.csv");
    Bench_View view(by_port);
    Port_Opener ports;
    Station station(std::move(units), log, view, ports, settings);

    std::vector<std::thread> installers;
    for (auto& modem : modems)
        installers.emplace_back(install, std::ref(*modem), std::cref(pauses));
    const auto start = Clock::now();
    const Station_Summary summary = station.run();
    Run_Figures figures;
    figures.seconds = duration<double>(Clock::now() - start).count();
    figures.programmed = summary.programmed;
    for (auto& modem : modems) {
        {
            const std::lock_guard lock(modem->mutex);
            modem->finished = true;
        }
        modem->changed.notify_all();
    }
    for (auto& installer : installers)
        installer.join();
    for (auto& modem : modems)
        figures.units.insert(figures.units.end(), modem->units.begin(), modem->units.end());
    return figures;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double largest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv) {
    // The labels need fonts, so an application with a graphical platform: the offscreen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int units_per_modem = 6;
    bool labels = true;
    std::size_t labels_done = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--no-labels")
            labels = false;
        else if (std::string(argv[i]) == "--labels-done" && i + 1 < argc)
            labels_done = std::strtoul(argv[++i], nullptr, 10);
        else
            units_per_modem = std::max(2, std::atoi(argv[i]));
    }
    std::printf("%-7s %6s %10s %10s %13s %13s %11s %10s\n", "modems", "units", "wall ms",
                "floor ms", "ratio med/max", "notice ms", "notice max", "units/h");
    double one_lane = 0;
    for (int modems : {1, 4}) {
        const Run_Figures run = run_station(modems, units_per_modem,
                                            labels ? std::optional(labels_done) : std::nullopt);
        std::vector<double> walls, floors, ratios, notices;
        for (const Unit_Figures& unit : run.units) {
            walls.push_back(unit.wall_ms);
            floors.push_back(unit.floor_ms);
            ratios.push_back(unit.wall_ms / unit.floor_ms);
            if (unit.notice_ms)
                notices.push_back(*unit.notice_ms);
        }
        const double per_hour = run.programmed * 3600.0 / run.seconds;
        if (modems == 1)
            one_lane = per_hour;
        std::printf("%-7d %6d %10.1f %10.1f %6.3f/%6.3f %13.0f %11.0f %10.0f", modems,
                    run.programmed, median(walls), median(floors), median(ratios), largest(ratios),
                    median(notices), largest(notices), per_hour);
        if (modems > 1 && one_lane > 0)
            std::printf("  (%.2f x one modem)", per_hour / one_lane);
        std::printf("\n");
    }
    std::printf("(wall: from a unit's first write command until its lane is done with it, the "
                "labels' rewrite asked for; floor: its write and read-back on the wire; the median "
                "unit; notice: from a SIM's insertion to its first write command; installer's "
                "pauses 0-1 s)\n");
    return 0;
}

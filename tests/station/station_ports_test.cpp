// SPDX-License-Identifier: GPL-3.0-or-later
// The ports a station is given: one it cannot use is said in words that name it once.
#include "station/station.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;

namespace {

// The template is 32 line feeds, so it holds no number of its own; the one unit, Alpha, brings its
// entry 81 from the units file.
struct Batch_Files {
    Temp_Folder dir;
    Batch_Files() {
        write_bytes(dir / "unit.sim", std::string(16 * 2, '\n'));
        write_bytes(dir / "units.csv", "unit,81\nAlpha,611111111\n");
    }
    // Runs the real program as a process, so its exit code and its whole standard error can be
    // checked; only the port differs between callers.
    Result station(const std::string& port) const {
        return run(CORVANE_PATH, {"station", (dir / "unit.sim").string(), "--units",
                                  (dir / "units.csv").string(), "--port", port});
    }
};

struct Stopped_Lanes final : Station_View {
    void unit_changed(std::size_t, Unit_State, const std::string&) override {}
    void next_step(const std::string&, const std::string&) override {}
    void progress(const std::string&, const std::string&, int) override {}
    void sim_logged(const Log_Line&) override {}
    void lane_stopped(const std::string& port, const std::string& reason) override {
        // Joined as the port, a colon and the reason, so a reason that itself began with the port
        // would show here as "DEMO: DEMO: ...".
        stopped.push_back(port + ": " + reason);
    }
    std::vector<std::string> stopped;
};

} // namespace

// The window's ports include the simulated phone; a station started there refuses it all the same,
// without opening it.
TEST(Station_Ports, a_station_with_the_simulated_phone_among_its_ports_does_not_open_it) {
    // QCoreApplication keeps referring to argc and argv, so both are locals declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "station_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const Batch_Files batch;
    Port_Opener ports;
    int opened = 0;
    // Counts each attempt to open DEMO and then fails it, so an attempt shows up in the count and
    // not only as a stopped lane.
    ports.provide("DEMO", [&](std::int32_t) {
        ++opened;
        return Port_Handle::failed("opened");
    });
    Station_Log log(batch.dir / "units-log.csv");
    Stopped_Lanes view;
    Station_Settings settings;
    settings.ports = {"DEMO"};
    Station station(build_station_units(batch.dir / "unit.sim", batch.dir / "units.csv"), log, view,
                    ports, settings);
    const Station_Summary summary = station.run();
    EXPECT_EQ(opened, 0);
    // Fatal on a mismatch, because the next check reads the first element.
    ASSERT_EQ(view.stopped.size(), 1u);
    EXPECT_TRUE(view.stopped[0].starts_with("DEMO: the simulated phone inside the program holds "
                                            "one SIM and has no tray"))
        << view.stopped[0];
    EXPECT_EQ(summary.units_left, 1u);
}

TEST(Station_Ports, the_simulated_phone_has_no_tray_and_is_refused_before_anything) {
    const Batch_Files batch;
    const Result result = batch.station("DEMO");
    EXPECT_EQ(result.code, 2);
    // Compared whole, so any further line on standard error fails the test too.
    EXPECT_EQ(result.err, "DEMO: the simulated phone inside the program holds one SIM and has no "
                          "tray to change it, so a station cannot program a batch with it; name "
                          "the port of a modem with --port.\n");
    // The refusal comes before the log is created, whereas a port that fails to open leaves a log
    // with its header.
    EXPECT_FALSE(fs::exists(batch.dir / "units-log.csv"));
}

TEST(Station_Ports, a_missing_port_is_named_once) {
    const Batch_Files batch;
    // A name in the fresh folder that nothing creates, so opening it fails with "No such file or
    // directory".
    const std::string missing = (batch.dir / "modem").string();
    const Result result = batch.station(missing);
    EXPECT_EQ(result.code, 4);
    EXPECT_NE(result.err.find(missing + ": No such file or directory"), std::string::npos)
        << result.err;
    // The check above would also pass on "modem: modem: No such file or directory", since that
    // contains the text it looks for; this one rules out the doubled name.
    EXPECT_EQ(result.err.find(missing + ": " + missing), std::string::npos) << result.err;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The ports a station is given: one it cannot use is said in words that name it once.
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

using namespace corvane::test_support;

namespace {

struct Batch_Files {
    Temp_Folder dir;
    Batch_Files() {
        write_bytes(dir / "unit.sim", std::string(16 * 2, '\n'));
        write_bytes(dir / "units.csv", "unit,81\nAlpha,611111111\n");
    }
    Result station(const std::string& port) const {
        return run(CORVANE_PATH, {"station", (dir / "unit.sim").string(), "--units",
                                  (dir / "units.csv").string(), "--port", port});
    }
};

} // namespace

TEST(Station_Ports, the_simulated_phone_has_no_tray_and_is_refused_before_anything) {
    const Batch_Files batch;
    const Result result = batch.station("DEMO");
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, "DEMO: the simulated phone inside the program holds one SIM and has no "
                          "tray to change it, so a station cannot program a batch with it; name "
                          "the port of a modem with --port.\n");
    EXPECT_FALSE(fs::exists(batch.dir / "units-log.csv"));
}

TEST(Station_Ports, a_missing_port_is_named_once) {
    const Batch_Files batch;
    const std::string missing = (batch.dir / "modem").string();
    const Result result = batch.station(missing);
    EXPECT_EQ(result.code, 4);
    EXPECT_NE(result.err.find(missing + ": No such file or directory"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find(missing + ": " + missing), std::string::npos) << result.err;
}

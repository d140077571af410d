// SPDX-License-Identifier: GPL-3.0-or-later
// A failed operation gives the same reason in the window's status tooltip as on the command
// line's standard error, and a port that never opened fails at once with the port's own reason.
#include "app/program.h"
#include "cli/cli_session.h"
#include "phone/threaded_phone.h"
#include "storage/config_file.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/ui_fixture.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sstream>

using namespace corvane;

namespace {

struct Held_Device {
    explicit Held_Device(const std::string& path) : fd(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ~Held_Device() { ::close(fd); }
    int fd;
};

} // namespace

TEST(One_Reason, the_window_and_the_command_line_say_the_same_and_a_closed_port_fails_at_once) {
    Phone_Options refusing;
    refusing.scripted_answers["AT+CPBR=85"] = "\r\n+CME ERROR: 21\r\n";
    Threaded_Phone phone(refusing, Phonebook{});
    Threaded_Phone held_phone(Phone_Options{}, Phonebook{});
    Held_Device held(held_phone.path());
    const struct Case {
        const char* what;
        std::string port;
        std::string status;
        std::string reason_start;
    } cases[] = {
        {"a device that is not there", "/dev/ttyCorvaneMissing", "Connection error",
         "/dev/ttyCorvaneMissing: "},
        {"a device another program holds", held_phone.path(), "Connection error",
         held_phone.path() + ": in use by another program"},
        {"a refusal of the phone", phone.path(), "Phone error",
         "The phone refused AT+CPBR=85 (entry 85): +CME ERROR: 21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program_Folder folder;
        Recording_Sink sink;
        // An answer limit that a wait for an answer could not hide.
        folder.write_settings(c.port, "Timeout_for_command=60000\r\n");
        auto program_holder = std::make_unique<Program>(
            Program::Options{[&] { return folder.path(); }, &sink, &sink});
        Program& program = *program_holder;
        program.Form1().show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !program.state().port.is_none(); }, 60000));
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(control<QPushButton>(program.Form1(), "Btn_Read_"), Qt::LeftButton);
        EXPECT_EQ(program.Form1().status_text().toStdString(), c.status);
        const std::string tooltip = program.Form1().detail_text().toStdString();
        EXPECT_TRUE(tooltip.starts_with(c.reason_start)) << tooltip;
        if (c.status == "Connection error") {
            EXPECT_LT(took.elapsed(), 30000) << "waited out the answer limit";
            EXPECT_EQ(tooltip, port_box(program.Form2())->toolTip().toStdString() + ".")
                << "the settings dialog's words";
        }

        // The window's fields as they stand are a station's template.
        save_config_file(program.Form1().model().record(), folder.file("template.sim").string());
        program_holder.reset(); // the window lets go of the port
        std::ostringstream out, err;
        Command_Line read;
        read.command = "read";
        read.file = folder.file("unit.sim").string();
        read.port = c.port;
        run_command(read, folder.path(), out, err, false);
        EXPECT_EQ(err.str(), tooltip + "\n");
        EXPECT_EQ(out.str(), c.status + "\n");
        if (c.status != "Connection error")
            continue;
        // A station's modem on the same port: the same words for its lane.
        test_support::write_bytes(folder.file("units.csv"), "unit,81\nAlpha,611111111\n");
        Command_Line station;
        station.command = "station";
        station.file = folder.file("template.sim").string();
        station.units = folder.file("units.csv").string();
        station.ports = {c.port};
        station.port = c.port;
        std::ostringstream station_out, station_err;
        run_command(station, folder.path(), station_out, station_err, false);
        EXPECT_NE(station_err.str().find(tooltip + "\n"), std::string::npos) << station_err.str();
    }
}

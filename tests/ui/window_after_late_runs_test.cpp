// SPDX-License-Identifier: GPL-3.0-or-later
// The window started after runs of corvane that gave up on answers later than every limit: its
// Erase SIM must not take what was owed to those runs for its own. The phone refuses entry 96.
#include "cli/cli_session.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/program_on_phone.h"

#include <sstream>

using namespace corvane;

TEST(Window_After_Late_Runs, erase_sim_gives_its_own_verdict) {
    const test_support::Temp_Folder place;
    for (const bool echo : {false, true}) {
        SCOPED_TRACE(echo ? "echo" : "no echo");
        Phone_Options options;
        options.echo = echo;
        options.answer_delay = std::chrono::milliseconds(50);
        options.late_once_location = 85;
        options.late_delay = std::chrono::seconds(6); // later than the alignment's own limit
        options.fault_location = 96;
        options.fault = Location_Fault::error;
        Program_On_Phone setup(book_of(std::vector<std::string>(16, "7")), options);
        setup.program.reset(); // the window lets go of the port for corvane

        for (const char* command : {"read", "erase"}) {
            std::ostringstream out, err;
            Command_Line line;
            line.command = command;
            if (line.command == "read")
                line.file = (place / "unit.sim").string();
            line.port = setup.phone.path();
            line.timeout = 300;
            EXPECT_NE(run_command(line, setup.folder.path(), out, err, false), Exit_Code::ok)
                << err.str();
        }

        setup.start();
        setup.run(control<QPushButton>(setup.form(), "Btn_Erase_"));
        const QString status = setup.form().status_text();
        EXPECT_NE(status, "Erase OK");
        EXPECT_TRUE(status == "Phone error" || status == "Connection error")
            << status.toStdString();
        const Phonebook held = setup.phone.phonebook();
        ASSERT_NE(held.find(96), nullptr);
        EXPECT_EQ(held.find(96)->number, "7");
        if (status == "Phone error") {
            for (int entry = 81; entry <= 95; ++entry)
                EXPECT_EQ(held.find(entry), nullptr) << entry;
        }
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The station window's choices in the settings file, beside the port settings.
#include "model/error.h"
#include "storage/settings_file.h"
#include "storage/station_choices.h"
#include "tests/storage/storage_test_support.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test_support;

namespace {

// Checks that choices written to the settings file come back unchanged, and that a value with a
// control byte is stopped both on loading and on saving. Both tests start from a file written byte
// by byte in a Temp_Folder of their own, and compare raw bytes as well as loaded values, so a
// change to other sections shows up too. The log file is left unset here, which is why the saved
// section holds an empty "Log_File=" line.
Station_Choices some_choices() {
    Station_Choices choices;
    choices.from_template_file = true;
    choices.template_file = "/home/ann/estate north/unit.sim";
    // The semicolon must survive inside a value, although a line that starts with one, such as ";
    // mine" below, is a comment.
    choices.units_file = "/home/ann/estate north/units;v2.csv";
    choices.ports = "/dev/ttyUSB0, /dev/ttyUSB1";
    choices.backup = true;
    return choices;
}

} // namespace

TEST(Station_Choices, are_kept_beside_the_port_settings_and_read_back) {
    Temp_Folder folder;
    const fs::path ini = folder / "Corvane_Programmer.ini";
    write_bytes(ini, "[Settings]\r\nPort_Number=COM2\r\n; mine\r\n");
    EXPECT_EQ(Load_Station_Choices(folder.path()), Station_Choices{});

    Save_Station_Choices(some_choices(), folder.path());
    // The second save must rewrite the section in place: the bytes expected below hold [Station]
    // only once.
    Save_Station_Choices(some_choices(), folder.path());
    EXPECT_EQ(Load_Station_Choices(folder.path()), some_choices());
    EXPECT_EQ(read_bytes(ini), "[Settings]\r\nPort_Number=COM2\r\n; mine\r\n[Station]\r\n"
                               "From_Template_File=1\r\n"
                               "Template_File=/home/ann/estate north/unit.sim\r\n"
                               "Units_File=/home/ann/estate north/units;v2.csv\r\n"
                               "Log_File=\r\n"
                               "Ports=/dev/ttyUSB0, /dev/ttyUSB1\r\n"
                               "Backup=1\r\n");
    Port_Settings port;
    Load_Settings(port, folder.path());
    EXPECT_EQ(port.Port_Number, "COM2");
}

// A value with a control byte is neither read nor written: the file stays as it was.
TEST(Station_Choices, a_value_with_a_control_byte_is_neither_read_nor_written) {
    Temp_Folder folder;
    const fs::path ini = folder / "Corvane_Programmer.ini";
    write_bytes(ini, std::string("[Station]\nUnits_File=units\x1b[2J.csv\nPorts=COM5\n"));
    Station_Choices read = Load_Station_Choices(folder.path());
    EXPECT_EQ(read.units_file, "");
    EXPECT_EQ(read.ports, "COM5");

    Station_Choices bad = some_choices();
    // The length is given because a plain literal would end at the zero byte: "log", the zero and
    // ".csv" make 8 characters. The zero is the fourth, counted from one as in the message.
    bad.log_file = std::string("log\0.csv", 8);
    const std::string before = read_bytes(ini);
    try {
        Save_Station_Choices(bad, folder.path());
        ADD_FAILURE() << "saved";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Log_File cannot be kept in " + ini.string() +
                                             ": it holds the control byte 0 at character 4");
    }
    EXPECT_EQ(read_bytes(ini), before);
}

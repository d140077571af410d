// SPDX-License-Identifier: GPL-3.0-or-later
// Settings file values the window cannot use: told once at start, the default in their place, and
// never passed to the port or its lock.
#include "link/serial_lock_files.h"
#include "tests/ui/program_on_phone.h"

#include <filesystem>

using namespace corvane;
using namespace std::string_literals;

namespace {

// The \0 and \x1b end their pieces of the literal because an escape takes in the digits after it:
// \0600 in one piece would be \060, the digit 0, and then another 0. The s suffix keeps the text
// after the NUL, five bytes in all. The last value is one byte over the limit of 1024.
const std::vector<std::string> unusable_values{"9\0"
                                               "600"s,
                                               "9\x1b"
                                               "600",
                                               std::string(1025, '9')};

std::string why_unusable(const std::string& value) {
    if (value.size() > 1024)
        return "is " + std::to_string(value.size()) +
               " bytes long, more than the 1024 a setting may hold";
    // The set needs its s suffix too, or it would end at its NUL and be empty. In 9, NUL, 600 the
    // byte is found at index 1 and told as character 2. A value that gets this far must hold one
    // of the two bytes, or the index is npos.
    const std::size_t at = value.find_first_of("\0\x1b"s);
    return "holds the control byte " + std::to_string(static_cast<unsigned char>(value[at])) +
           " at character " + std::to_string(at + 1);
}

} // namespace

TEST(Window_Settings, a_value_that_cannot_be_used_is_told_once_and_its_default_serves) {
    const struct {
        std::string key;
        std::string instead;
    } keys[] = {
        {"Baud_Rate", "the default \"9600\" is used"},
        {"Timeout_for_command", "the default 1000 ms is used"},
        {"Trace_File", "no trace is written"},
    };
    for (const auto& key : keys)
        for (const std::string& value : unusable_values) {
            SCOPED_TRACE(key.key + " " + why_unusable(value));
            Program_On_Phone setup(book_of({"612345678"}), {}, key.key + "=" + value + "\r\n");
            EXPECT_EQ(setup.sink.errors,
                      std::vector<std::string>{
                          setup.folder.file("Corvane_Programmer.ini").string() + ": " + key.key +
                          " " + why_unusable(value) + "; " + key.instead + "."});
            // Emptied of the start-up message, so that the last check catches a second telling
            // during the read.
            setup.sink.errors.clear();
            setup.run(control<QPushButton>(setup.form(), "Btn_Read_"));
            EXPECT_EQ(setup.form().status_text(), "Reading OK");
            EXPECT_EQ(setup.form().model().entry(81), "612345678");
            EXPECT_TRUE(setup.sink.errors.empty());
        }
}

TEST(Window_Settings, a_port_name_that_cannot_be_used_never_reaches_the_port_or_its_lock) {
    for (const std::string& value : unusable_values) {
        SCOPED_TRACE(why_unusable(value));
        Program_Folder folder;
        folder.write_settings("DE" + value);
        Recording_Sink sink;
        {
            // Destroyed before Timer2 opens a port: the default names a real serial port here.
            Program program({[&] { return folder.path(); }, &sink, &sink});
            EXPECT_EQ(program.state().settings.Port_Number, "COM1 3F8h");
            EXPECT_TRUE(program.state().port.is_none());
        }
        // The position counts from the start of the whole setting: the two letters in front move
        // the control byte to character 4 and make the long value 1027 bytes.
        const std::string why = why_unusable("DE" + value);
        EXPECT_EQ(sink.errors,
                  std::vector<std::string>{folder.file("Corvane_Programmer.ini").string() +
                                           ": Port_Number " + why +
                                           "; the default \"COM1 3F8h\" is used."});
    }
    // DE9 is what a C string would keep of the value with the NUL, so a lock of that name would
    // mean the value got through cut short.
    for (const std::string& folder : serial_lock_folders)
        EXPECT_FALSE(std::filesystem::exists(folder + "/LCK..DE9")) << folder;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The window's trace (Trace_File in the settings file): the record corvane --trace writes, and
// a file that cannot take it told once while the window works without one.
#include "cli/cli_session.h"
#include "tests/support/temp_folder.h"
#include "tests/support/trace_conversation.h"
#include "tests/ui/program_on_phone.h"

#include <filesystem>
#include <sstream>

#include <sys/stat.h>

using namespace corvane;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> configuration{"612345678", "", "555", "", "4711", "30"};

} // namespace

TEST(Window_Trace, read_sim_writes_the_trace_corvane_writes) {
    const test_support::Temp_Folder traces;
    test_support::Trace_Conversation in_window;
    {
        Program_On_Phone setup(book_of(configuration), slow_phone(),
                               "Trace_File=" + (traces / "window.log").string() + "\r\n");
        EXPECT_TRUE(setup.sink.errors.empty());
        setup.run(control<QPushButton>(setup.form(), "Btn_Read_"));
        ASSERT_EQ(setup.form().status_text(), "Reading OK");
        in_window = test_support::conversation_of(test_support::read_bytes(traces / "window.log"));

        setup.program.reset(); // the window lets go of the port
        std::ostringstream out, err;
        Command_Line read;
        read.command = "read";
        read.file = (traces / "unit.sim").string();
        read.port = setup.phone.path();
        read.trace = (traces / "corvane.log").string();
        EXPECT_EQ(run_command(read, setup.folder.path(), out, err, false), Exit_Code::ok)
            << err.str();
    }
    // The same conversation: the same commands and the same answers in the same order. How the
    // answers' bytes were split in time, and so cut into the trace's lines, is the phone's and the
    // machine's doing, not the program's.
    const auto in_corvane =
        test_support::conversation_of(test_support::read_bytes(traces / "corvane.log"));
    // At least the alignment point, the select command and the sixteen reads.
    EXPECT_GE(in_window.commands.size(), 18u);
    EXPECT_EQ(in_window.commands, in_corvane.commands);
    EXPECT_EQ(in_window.answers, in_corvane.answers);
    EXPECT_EQ(in_window.notes, in_corvane.notes);
}

TEST(Window_Trace, a_trace_file_that_cannot_be_used_is_told_once_and_the_window_works_without) {
    const test_support::Temp_Folder place;
    ASSERT_EQ(::mkfifo((place / "fifo").c_str(), 0600), 0);
    fs::create_directory(place / "folder");
    struct Case {
        std::function<std::string(const Program_Folder&, const std::string& port)> trace;
        std::string why;
    };
    const Case cases[] = {
        {[&](const Program_Folder&, const std::string&) { return (place / "fifo").string(); },
         "it is not a regular file (a named pipe)"},
        {[&](const Program_Folder&, const std::string&) { return (place / "folder").string(); },
         "Is a directory"},
        {[](const Program_Folder&, const std::string& port) { return port; },
         "it is the port itself"},
        {[](const Program_Folder& folder, const std::string&) {
             return folder.file("Corvane_Programmer.ini").string();
         },
         "it is the settings file itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Threaded_Phone phone(slow_phone(), book_of(configuration));
        Program_Folder folder;
        const std::string trace = c.trace(folder, phone.path());
        folder.write_settings(phone.path(), "Trace_File=" + trace + "\r\n");
        const std::string settings =
            test_support::read_bytes(folder.file("Corvane_Programmer.ini"));
        Recording_Sink sink;
        Program program({[&] { return folder.path(); }, &sink, &sink});
        program.Form1().show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.state().port.is_open(); }, 60000));
        EXPECT_EQ(sink.errors,
                  std::vector<std::string>{"Cannot write the trace file " + trace + ": " + c.why +
                                           " (Trace_File in the settings file); the window works "
                                           "without a trace"});
        sink.errors.clear();
        QTest::mouseClick(control<QPushButton>(program.Form1(), "Btn_Read_"), Qt::LeftButton);
        EXPECT_EQ(program.Form1().status_text(), "Reading OK");
        EXPECT_EQ(program.Form1().model().entry(81), "612345678");
        EXPECT_TRUE(sink.errors.empty());
        EXPECT_EQ(test_support::read_bytes(folder.file("Corvane_Programmer.ini")), settings);
    }
}

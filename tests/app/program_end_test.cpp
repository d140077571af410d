// SPDX-License-Identifier: GPL-3.0-or-later
// How the window program ends when it is asked to by a signal, as a session that ends or a kill
// asks it.
#include "phone/pseudo_terminal.h"
#include "tests/support/stopped_program.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/wait.h>

using namespace corvane;
using namespace corvane::test_support;

TEST(Window_Program, asked_to_end_by_a_signal_it_ends_in_order_and_leaves_no_lock_file) {
    for (const int signal : {SIGTERM, SIGINT}) {
        Pseudo_Terminal line;
        // A copy of the program with its settings beside it, which name the port it opens.
        const Temp_Folder folder;
        const auto program = folder / "Corvane_Programmer";
        std::filesystem::copy_file(CORVANE_PROGRAMMER_PATH, program);
        write_bytes(folder / "Corvane_Programmer.ini",
                    "[Settings]\r\nPort_Number=" + line.device_path() + "\r\n");
        const Stopped_Program run =
            stop_while_holding(program.string(), {}, line.device_path(), signal);
        EXPECT_TRUE(run.held) << signal;
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
            << signal << ": status " << run.status;
        EXPECT_FALSE(run.lock_left) << signal;
    }
}

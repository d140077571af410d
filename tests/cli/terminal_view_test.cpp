// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_view.h"

#include <gtest/gtest.h>

#include <sstream>

using corvane::Terminal_View;

TEST(Terminal_View, errors_show_control_bytes_escaped_and_indent_what_follows_a_line_break) {
    struct Case {
        std::string message;
        std::string shown;
    };
    const Case cases[] = {
        {"File not found", "File not found.\n"},
        {"'6\x1b[2J' is not a valid integer value", "'6\\x1B[2J' is not a valid integer value.\n"},
        {"/dev/ttyUSB0: Permission denied\nThe group \"dialout\" owns /dev/ttyUSB0",
         "/dev/ttyUSB0: Permission denied\n  The group \"dialout\" owns /dev/ttyUSB0.\n"},
        // A value cannot pass for a line of its own.
        {"'1\nEntry 99: \"x\"' is not a valid integer value",
         "'1\n  Entry 99: \"x\"' is not a valid integer value.\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        Terminal_View view(err, false);
        view.show_error(c.message);
        EXPECT_EQ(err.str(), c.shown);
    }
}

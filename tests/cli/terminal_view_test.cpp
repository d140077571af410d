// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using corvane::Terminal_View;

namespace {

// The lines a terminal shows for `bytes`: a carriage return goes back to the line's start, and
// "\033[K" clears from there to its end (the only sequence the view writes).
std::vector<std::string> screen_of(const std::string& bytes) {
    std::vector<std::string> lines{""};
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string& line = lines.back();
        if (bytes.compare(i, 3, "\033[K") == 0) {
            line.resize(column);
            i += 2;
        } else if (bytes[i] == '\r') {
            column = 0;
        } else if (bytes[i] == '\n') {
            lines.emplace_back();
            column = 0;
        } else {
            line.resize(std::max(line.size(), column + 1));
            line[column++] = bytes[i];
        }
    }
    return lines;
}

} // namespace

// Standard output and standard error on one terminal: what the command prints once the operation
// has ended stands on a line of its own, not behind the progress line.
TEST(Terminal_View, the_progress_line_is_gone_before_the_result_is_printed) {
    std::ostringstream terminal;
    Terminal_View view(terminal, true);
    view.set_status_text("Reading");
    for (int position = 0; position < 16; ++position)
        view.set_progress(position);
    EXPECT_EQ(screen_of(terminal.str()).back(), "Reading  entry 96 of 81..96");
    view.show_outcome({});
    terminal << "SIM matches\n";
    EXPECT_EQ(screen_of(terminal.str()), (std::vector<std::string>{"SIM matches", ""}));
}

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

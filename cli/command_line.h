// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/error.h"
#include "session/exit_code.h"
#include "station/unit_label.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct Usage_Error : Error {
    using Error::Error;
};

struct Command_Line {
    std::string command; // read, write, erase, verify, describe, backups, station, help or version
    std::optional<std::string> file;
    std::optional<std::string> port;
    std::optional<std::string> baud;
    std::optional<std::int32_t> timeout; // milliseconds
    std::optional<std::string> trace;
    bool backup = false; // write, erase, station: read the SIM and keep it as a backup first
    std::vector<std::string> ports;                   // station: every --port, one lane each
    std::optional<std::string> units;                 // station: the units file
    std::optional<std::string> log;                   // station: the log, when not the default
    std::optional<std::string> labels = std::nullopt; // station: the labels' PDF, kept up to date
    Label_Size label_size{};                          // station: the size of one label
    std::vector<std::string> again{}; // station: units to program again although the log has them
    std::optional<std::string> pin_file{}; // station: the file whose first line is the batch PIN
    bool pin_off = false; // station: the PIN lock of each SIM the batch PIN unlocked turned off
};

// The arguments after the program's name; a mistake raises Usage_Error with the reason. --help
// and --version are taken wherever they stand and make the command "help" or "version".
Command_Line parse_command_line(const std::vector<std::string>& args);

std::string usage_text();

} // namespace corvane

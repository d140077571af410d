// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/operation_outcome.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// What a session does with the SIM's sixteen entries. A verify reads them and compares.
enum class Sim_Job { read, write, erase, verify };

// The job a command line names ("read", "write", "erase", "verify"); nothing for another word.
std::optional<Sim_Job> sim_job_named(std::string_view name);

// The phonebook operation that carries the job out: a verify reads.
Operation operation_of(Sim_Job job);

// "written" or "erased": what a change does to the SIM, in the words of its messages.
const char* change_done_word(Sim_Job job);

// "The SIM could not be read for its backup, so nothing was written" (or erased): why a change
// was not made, the same words in every front.
std::string backup_read_failed_text(Sim_Job change);

} // namespace corvane

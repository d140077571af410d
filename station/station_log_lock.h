// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/posix_file.h"

#include <filesystem>
#include <string>

namespace corvane {

// Raised when another station holds the log: who, in words ("corvane, process 4242"), or empty
// where the system does not say.
struct Log_Held_Elsewhere {
    std::string holder;
};

// A station log held by one station for the whole batch: the log opened once more (created when
// missing) and locked exclusively through that file. The lock belongs to the file itself, so every
// name of it (a link, another spelling of its path) meets the same lock, and the system releases
// it when the process ends, however it ends: a station killed leaves nothing that blocks the next.
// Failures to open are std::system_error or Not_Regular_File, as in posix_file.h.
class Station_Log_Lock {
public:
    explicit Station_Log_Lock(const std::filesystem::path& file);

    // Whether the log was made by this lock: a run that cannot write it removes it again.
    bool made() const { return m_made; }

private:
    Open_File m_file;
    bool m_made = false;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "station/station_log.h"
#include "station/unit_label.h"
#include "station/unit_labels.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace corvane {

// The label of a SIM logged ok.
Unit_Label label_of(const Log_Line& line);

// The labels of the units a station log holds as programmed: one for each unit logged ok (with
// an ICCID), from its newest ok line, in the order of those lines. A file that cannot be read
// or is no station log is a corvane::Error naming it.
std::vector<Unit_Label> read_log_labels(const std::filesystem::path& log);

// A station's labels file, kept up to date as units are logged ok: it holds the log's labels
// from the start, and is rewritten whole after each unit. Lanes take labels from threads of
// their own, while a write may be under way in another; what a rewrite of the same labels again
// would work out once more is kept between writes.
class Station_Labels {
public:
    Station_Labels(std::filesystem::path file, Label_Size size, std::vector<Unit_Label> earlier);

    // Writes the file when there is a label; a corvane::Error when it cannot be written. Writes
    // from several threads take turns.
    void write();
    // Takes the unit's label in place of any it had, for the next write.
    void take(const Log_Line& line);
    // take(), then write().
    void add(const Log_Line& line);
    std::vector<Unit_Label> labels() const;

private:
    std::filesystem::path m_file;
    Label_Size m_size;
    mutable std::mutex m_mutex; // the labels
    std::vector<Unit_Label> m_labels;
    std::mutex m_write_mutex; // the file and the cache
    Label_Cache m_cache;
};

} // namespace corvane

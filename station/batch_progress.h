// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace corvane {

// How far a whole batch is, earlier runs included.
struct Batch_Count {
    std::size_t done = 0;
    std::size_t total = 0;
    // The time the units left may take; nothing before this run has done a unit to tell it by.
    std::optional<std::chrono::seconds> left;
};

// "37 of 200 done, about 12 min left"; "0 of 200 done" while no time can be told.
std::string batch_count_text(const Batch_Count& count);

// The time the units left may take, told by this run's units alone: what a unit took a modem on
// average (each modem's time from the run's start to its latest unit, over all units), shared
// among the modems still in use. The times are handed in, so that any clock serves.
class Batch_Clock {
public:
    using Time = std::chrono::steady_clock::time_point;

    explicit Batch_Clock(Time start) : m_start(start) {}

    void unit_done(const std::string& port, Time now);
    std::optional<std::chrono::seconds> time_left(std::size_t units_left,
                                                  std::size_t modems_in_use) const;

private:
    Time m_start;
    std::map<std::string, Time> m_latest; // each modem's latest unit
    std::size_t m_units = 0;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/batch_progress.h"

namespace corvane {

namespace {

// Estimates how long a batch still takes and puts it in words. Batch_Clock notes each modem's
// latest finished unit, time_left turns those times into an average per unit, and batch_count_text
// adds the result to the count, rounded to the nearest minute: 89 s gives "about 1 min", 90 s
// "about 2 min".
std::string time_in_words(std::chrono::seconds left) {
    const auto minutes = (left.count() + 30) / 60;
    if (minutes < 1)
        return "less than a minute";
    if (minutes < 90)
        return "about " + std::to_string(minutes) + " min";
    return "about " + std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

} // namespace

std::string batch_count_text(const Batch_Count& count) {
    std::string text = std::to_string(count.done) + " of " + std::to_string(count.total) + " done";
    if (count.left && count.done < count.total)
        text += ", " + time_in_words(*count.left) + " left";
    return text;
}

void Batch_Clock::unit_done(const std::string& port, Time now) {
    m_latest[port] = now;
    ++m_units;
}

std::optional<std::chrono::seconds> Batch_Clock::time_left(std::size_t units_left,
                                                           std::size_t modems_in_use) const {
    if (m_units == 0 || modems_in_use == 0)
        return std::nullopt;
    std::chrono::steady_clock::duration spent{};
    for (const auto& [port, latest] : m_latest)
        spent += latest - m_start;
    // Two modems at 100 s and 140 s with 4 units done give 240 / 4 = 60 s a unit; 10 units left on
    // 2 modems then take 300 s.
    const auto per_unit = spent / static_cast<long long>(m_units);
    return std::chrono::duration_cast<std::chrono::seconds>(
        per_unit * static_cast<long long>(units_left) / static_cast<long long>(modems_in_use));
}

} // namespace corvane

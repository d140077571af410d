// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station.h"

#include "link/qt_event_pump.h"
#include "model/error.h"
#include "station/repeated_job.h"
#include "station/station_lane.h"
#include "station/station_texts.h"

#include <QThread>

#include <algorithm>
#include <memory>

namespace corvane {

// Drives a batch of units onto SIMs, with one thread for each modem port. run() starts the lanes
// and handles the calling thread's events until they have ended; the lanes call back to claim a
// unit, record the result and release the unit. The log decides which units are done, while
// m_mutex guards the claims, the repeat list and the summary. The view has a mutex of its own,
// taken by show() after m_mutex is released. Each ok line also hands its label to a background
// rewrite of the labels file.
Station::Station(Station_Units units, Station_Log& log, Station_View& view,
                 const Port_Opener& ports, Station_Settings settings)
    : m_units(std::move(units)), m_log(log), m_view(view), m_ports(ports),
      m_settings(std::move(settings)), m_clock(m_settings.clock()) {
    // Units stay at these positions, so the view can be told of a unit by its index. Units without
    // an ICCID are left out of m_bound, which is how claim_unit() tells a bound SIM from a free
    // one.
    for (std::size_t i = 0; i < m_units.units.size(); ++i) {
        Station_Unit* unit = m_units.units[i].get();
        m_index.emplace(unit->name, i);
        if (!unit->iccid.empty())
            m_bound.emplace(unit->iccid, unit);
    }
}

// Defined here because the header only declares Repeated_Job, and destroying the unique_ptr to it
// needs the whole type.
Station::~Station() = default;

Station_Summary Station::run() {
    std::size_t done = 0;
    for (std::size_t i = 0; i < m_units.units.size(); ++i) {
        if (!m_log.unit_done(m_units.units[i]->name))
            continue;
        ++done;
        // A done unit for which the log gives no SIM is shown with an empty ICCID and no number.
        const auto sim =
            m_log.sim_of_unit(m_units.units[i]->name).value_or(Station_Log::Programmed_Sim{});
        show([&](Station_View& view) {
            view.unit_changed(i, Unit_State::done, sim.iccid);
            if (!sim.number.empty())
                view.unit_number(i, sim.number);
        });
    }
    {
        const std::lock_guard lock(m_mutex);
        m_summary.units_total = m_units.units.size();
        m_summary.done_before = done;
        m_lanes_in_use = done == m_units.units.size() ? 0 : m_settings.ports.size();
        m_clock = Batch_Clock(m_settings.clock());
    }
    const auto next = next_unit();
    // Counted under the lock but shown after it, so a slow view does not hold up lanes that want
    // to claim.
    const Batch_Count count = [&] {
        const std::lock_guard lock(m_mutex);
        return batch_count();
    }();
    show([&](Station_View& view) { view.batch_started(count, next); });
    const auto write_labels = [this] {
        keep_labels([](Station_Labels& labels) { labels.write(); });
    };
    // The first write is made in this thread, before a lane starts, so labels from earlier runs
    // are on the disk even if no unit gets done now.
    write_labels();
    // After each unit the labels are rewritten beside the lanes, which go on to their next SIM
    // meanwhile; units logged during a rewrite are in the next one.
    if (m_settings.labels)
        m_labels_rewrite = std::make_unique<Repeated_Job>(write_labels);
    std::vector<std::unique_ptr<Station_Lane>> lanes;
    std::vector<std::unique_ptr<QThread>> threads;
    // A batch the log has done already needs no modem.
    for (const std::string& port :
         every_unit_done() ? std::vector<std::string>{} : m_settings.ports) {
        lanes.push_back(std::make_unique<Station_Lane>(*this, port));
        // The thread holds a plain pointer to its lane, so the lane must outlive it: run() waits
        // for each thread below before `lanes` goes.
        threads.emplace_back(QThread::create([lane = lanes.back().get()] { lane->run(); }));
        threads.back()->start();
    }
    Qt_Event_Pump pump;
    const auto running = [&] {
        return std::any_of(threads.begin(), threads.end(),
                           [](const auto& thread) { return !thread->isFinished(); });
    };
    // The wait is cut short at 50 ms, so the end of the last lane is noticed even when no event
    // arrives.
    while (running())
        pump.wait_for_events_at_most(std::chrono::milliseconds(50));
    for (auto& thread : threads)
        thread->wait();
    // The labels on the disk have every unit before the station ends.
    m_labels_rewrite.reset();
    // Locked only after the reset above: that waits for the last rewrite, which ends in
    // keep_labels() and takes this mutex, so the other order would deadlock.
    const std::lock_guard lock(m_mutex);
    // Counted from the log, not from the counters: with 10 units, 4 done before and one of these
    // programmed again, `programmed` is 1 but 6 units are left, not 5.
    m_summary.units_left = static_cast<std::size_t>(
        std::count_if(m_units.units.begin(), m_units.units.end(),
                      [&](const auto& unit) { return !m_log.unit_done(unit->name); }));
    m_summary.every_unit_done = m_summary.units_left == 0;
    for (const auto& unit : m_units.units)
        if (!unit->iccid.empty() && !m_log.unit_done(unit->name))
            m_summary.bound_left.push_back({unit->name, unit->iccid});
    return m_summary;
}

// The first signal other than 0 is kept; a request with 0 does not replace it. It is stored before
// the flag is set, so a lane that sees the stop finds the signal in place.
void Station::request_stop(int signal) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_summary.stop_signal == 0)
            m_summary.stop_signal = signal;
    }
    m_stop_requested = true;
}

// True for a batch without units, so run() then opens no port.
bool Station::every_unit_done() const {
    return std::all_of(m_units.units.begin(), m_units.units.end(),
                       [&](const auto& unit) { return m_log.unit_done(unit->name); });
}

bool Station::free(const Station_Unit* unit) const {
    return !m_log.unit_done(unit->name) &&
           std::find(m_claimed.begin(), m_claimed.end(), unit) == m_claimed.end();
}

// Bound units are passed over in both loops, since they go to their own SIM alone. Entries stay in
// m_again after they are programmed; free() filters them out.
Station_Unit* Station::first_free_unit() const {
    for (Station_Unit* unit : m_again)
        if (unit->iccid.empty() && free(unit))
            return unit;
    for (const auto& unit : m_units.units)
        if (unit->iccid.empty() && free(unit.get()))
            return unit.get();
    return nullptr;
}

// Search and claim share one lock, so two lanes cannot get the same unit.
Station_Unit* Station::claim_unit(const std::string& iccid) {
    const std::lock_guard lock(m_mutex);
    Station_Unit* unit = nullptr;
    // A bound SIM whose unit is done or in a lane's hands gets nothing, not some other unit.
    if (const auto bound = m_bound.find(iccid); bound != m_bound.end())
        unit = free(bound->second) ? bound->second : nullptr;
    else {
        for (Station_Unit* again : m_again) {
            // With units A and B asked for again in that order, the SIM that held B gets B here,
            // although first_free_unit() would give A.
            const auto sim = m_log.sim_of_unit(again->name);
            if (again->iccid.empty() && free(again) && sim && sim->iccid == iccid) {
                unit = again;
                break;
            }
        }
        if (!unit)
            unit = first_free_unit();
    }
    if (unit)
        m_claimed.push_back(unit);
    return unit;
}

bool Station::program_again(const std::string& name) {
    const auto found = m_index.find(name);
    if (found == m_index.end())
        return false;
    Station_Unit* unit = m_units.units[found->second].get();
    bool in_hand = false;
    {
        const std::lock_guard lock(m_mutex);
        m_log.program_again(name);
        // Asking twice keeps the unit's first place in the order.
        if (std::find(m_again.begin(), m_again.end(), unit) == m_again.end())
            m_again.push_back(unit);
        in_hand = std::find(m_claimed.begin(), m_claimed.end(), unit) != m_claimed.end();
    }
    // A unit in a lane's hands keeps the state that lane shows; "waiting" would overwrite it.
    if (!in_hand)
        show(
            [&](Station_View& view) { view.unit_changed(found->second, Unit_State::waiting, {}); });
    show_batch();
    return true;
}

Batch_Count Station::batch_count() const {
    Batch_Count count;
    count.total = m_units.units.size();
    count.done = static_cast<std::size_t>(
        std::count_if(m_units.units.begin(), m_units.units.end(),
                      [&](const auto& unit) { return m_log.unit_done(unit->name); }));
    // With 10 units and 4 done, the clock is asked about 6 units shared by the lanes still in use.
    count.left = m_clock.time_left(count.total - count.done, m_lanes_in_use);
    return count;
}

void Station::show_batch() {
    const Batch_Count count = [&] {
        const std::lock_guard lock(m_mutex);
        return batch_count();
    }();
    show([&](Station_View& view) { view.batch_changed(count); });
}

// This is a forecast and claims nothing: another lane may take the unit before the next SIM
// arrives.
std::optional<std::string> Station::next_unit() const {
    const std::lock_guard lock(m_mutex);
    if (const Station_Unit* unit = first_free_unit())
        return unit->name;
    return std::nullopt;
}

bool Station::unbound_unit_in_hand() const {
    const std::lock_guard lock(m_mutex);
    return std::any_of(m_claimed.begin(), m_claimed.end(),
                       [](const Station_Unit* unit) { return unit->iccid.empty(); });
}

// The lane calls this after logging the result, so a unit just logged ok is not free for a moment
// in between.
void Station::release_unit(Station_Unit* unit) {
    const std::lock_guard lock(m_mutex);
    std::erase(m_claimed, unit);
}

// Gives the number of units, which is no valid index, when the unit is not in the batch.
std::size_t Station::index_of(const Station_Unit* unit) const {
    for (std::size_t i = 0; i < m_units.units.size(); ++i)
        if (m_units.units[i].get() == unit)
            return i;
    return m_units.units.size();
}

void Station::record(const Log_Line& line) {
    // Comes first: if the line cannot be written, the exception leaves before anything is counted
    // or shown.
    m_log.append(line);
    {
        const std::lock_guard lock(m_mutex);
        switch (line.result) {
        case Sim_Result::ok:
            ++m_summary.programmed;
            m_clock.unit_done(line.port, m_settings.clock());
            break;
        case Sim_Result::failed:
            ++m_summary.failed;
            break;
        case Sim_Result::skipped:
            ++m_summary.skipped;
            break;
        case Sim_Result::refused:
            ++m_summary.refused;
            break;
        }
    }
    show([&](Station_View& view) { view.sim_logged(line); });
    if (line.result == Sim_Result::ok && m_settings.labels) {
        // Taken before the ask, so the rewrite it brings has this label.
        m_settings.labels->take(line);
        m_labels_rewrite->ask();
    }
    const auto unit = m_index.find(line.unit);
    if (line.result == Sim_Result::ok && !line.number.empty() && unit != m_index.end())
        show([&](Station_View& view) { view.unit_number(unit->second, line.number); });
    show_batch();
}

void Station::keep_labels(const std::function<void(Station_Labels&)>& change) {
    if (!m_settings.labels)
        return;
    std::string problem;
    try {
        // Runs without m_mutex, so lanes can claim and record while the file is written.
        change(*m_settings.labels);
    } catch (const std::exception& e) {
        problem = e.what();
    }
    {
        const std::lock_guard lock(m_mutex);
        // Set on success too: an empty text clears the problem of an earlier write.
        m_summary.labels_problem = problem;
    }
    // The batch goes on: the next unit's write may succeed, and the summary has the last word.
    if (!problem.empty())
        show([&](Station_View& view) { view.labels_not_written(problem); });
}

void Station::lane_failed(const std::string& port, const std::string& reason, bool phone_said_no) {
    {
        const std::lock_guard lock(m_mutex);
        m_summary.lane_failures.push_back({port, reason, phone_said_no});
        // The count is unsigned, so it must not go below 0. The time left is then told for fewer
        // lanes.
        if (m_lanes_in_use > 0)
            --m_lanes_in_use;
    }
    // The views put the port's name before the reason.
    show([&](Station_View& view) { view.lane_stopped(port, reason_after_port(port, reason)); });
    show_batch();
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/port_opener.h"
#include "model/port_settings.h"
#include "station/batch_progress.h"
#include "station/station_labels.h"
#include "station/station_log.h"
#include "station/station_units.h"
#include "station/station_view.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvane {

class Repeated_Job;

struct Station_Settings {
    std::vector<std::string> ports; // one lane for each modem, taken as given
    Port_Settings port_settings;    // baud rate, parity, answer limit
    bool backup = false;            // read each SIM and keep it as a backup before writing it
    // The batch PIN: given once to a card that asks for its PIN; none: such cards are refused.
    std::optional<std::string> pin;
    bool pin_off = false; // a card unlocked with the batch PIN has its PIN lock turned off
    // The slot is looked at this often while a lane waits for the SIM to change: at most twice a
    // second, so a new SIM is noticed within a second.
    std::chrono::milliseconds poll_interval{500};
    // The labels file, kept up to date as units are logged ok; none when null.
    std::shared_ptr<Station_Labels> labels;
    // The time the batch's time left is told by.
    std::function<std::chrono::steady_clock::time_point()> clock = std::chrono::steady_clock::now;
};

// How a station ended.
struct Station_Summary {
    int programmed = 0; // units logged ok by this run
    int failed = 0;     // attempts logged failed
    int skipped = 0;    // SIMs that held a unit already
    int refused = 0;    // SIMs that asked for a PIN
    bool every_unit_done = false;
    std::size_t units_total = 0;
    std::size_t done_before = 0; // units the log had done when this run began
    std::size_t units_left = 0;  // not programmed yet, by this run or an earlier one
    struct Bound_Unit {
        std::string name;
        std::string iccid;
    };
    std::vector<Bound_Unit> bound_left; // units left that wait for a SIM of their own
    int stop_signal = 0;                // the signal that stopped it, 0 for none
    struct Lane_Failure {
        std::string port;
        std::string reason;
        bool phone_said_no = false; // the modem answered, but not what a station needs
    };
    std::vector<Lane_Failure> lane_failures;
    std::string labels_problem; // why the labels file is not up to date; empty when it is
};

// A programming station: the units of a batch, each programmed onto one SIM, SIM after SIM, by
// one or more modems (lanes) side by side, every SIM event in the log. Plain C++ over the link,
// for the command line and a window alike; it prints nothing, the view shows it.
class Station {
public:
    // `units`: built and checked (station_units.h). `ports` opens the lanes' ports.
    Station(Station_Units units, Station_Log& log, Station_View& view, const Port_Opener& ports,
            Station_Settings settings);
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Runs until every unit is programmed, a stop was asked for and the lanes have stopped, or no
    // lane can go on. Needs a QCoreApplication; the calling thread's events are handled meanwhile
    // (a stop may come from one of them).
    Station_Summary run();
    // A lane stops between commands, or after the entry it is writing (its unit is then logged as
    // failed); `signal` is the one that asked, 0 for none. From the thread that called run().
    void request_stop(int signal = 0);

    // For the lanes.
    bool stop_requested() const { return m_stop_requested; }
    bool every_unit_done() const;
    // The unit the SIM `iccid` is to get, now in this lane's hands; null when there is none. A
    // unit bound to the SIM goes to it alone; a SIM bound to no unit gets the first unit not
    // done, not in another lane's hands and bound to no SIM, those asked to be programmed again
    // first (the SIM such a unit was on takes it again).
    Station_Unit* claim_unit(const std::string& iccid);
    void release_unit(Station_Unit* unit);
    // Whether a unit bound to no SIM is in a lane's hands now.
    bool unbound_unit_in_hand() const;
    // The name of the unit the next SIM gets when it is bound to no unit.
    std::optional<std::string> next_unit() const;
    // `unit` is programmed onto the next SIM it may go to, although the log has it done; false
    // when the batch has no such unit. From any thread.
    bool program_again(const std::string& unit);
    std::size_t index_of(const Station_Unit* unit) const;
    // Appends the line, counts it, and then shows it.
    void record(const Log_Line& line);
    void lane_failed(const std::string& port, const std::string& reason, bool phone_said_no);
    // The view, one call at a time.
    template <class Call> void show(Call call) {
        const std::lock_guard lock(m_view_mutex);
        call(m_view);
    }
    const Port_Opener& ports() const { return m_ports; }
    const Station_Settings& settings() const { return m_settings; }
    const Station_Log& log() const { return m_log; }

private:
    // Runs `change` on the labels, when there are any, and tells whether the file is written.
    void keep_labels(const std::function<void(Station_Labels&)>& change);
    // With m_mutex held:
    Station_Unit* first_free_unit() const;
    bool free(const Station_Unit* unit) const;
    Batch_Count batch_count() const;

    void show_batch();

    Station_Units m_units;
    Station_Log& m_log;
    Station_View& m_view;
    const Port_Opener& m_ports;
    Station_Settings m_settings;
    std::atomic<bool> m_stop_requested = false;
    mutable std::mutex m_mutex; // the claims and the summary
    std::vector<const Station_Unit*> m_claimed;
    std::unordered_map<std::string, Station_Unit*> m_bound; // by the ICCID of their SIM
    std::unordered_map<std::string, std::size_t> m_index;   // by name
    std::vector<Station_Unit*> m_again;                     // in the order asked
    Batch_Clock m_clock;
    std::size_t m_lanes_in_use = 0;
    Station_Summary m_summary;
    std::mutex m_view_mutex;
    std::unique_ptr<Repeated_Job> m_labels_rewrite; // while run() runs, with labels
};

} // namespace corvane

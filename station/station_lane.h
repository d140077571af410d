// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/at_exchange.h"
#include "link/event_pump.h"
#include "station/sim_identity.h"
#include "station/station_log.h"
#include "station/station_units.h"

#include <chrono>
#include <optional>
#include <string>

namespace corvane {

class Station;

// One modem of a station, run in a thread of its own: it opens its port, then for each SIM that
// becomes ready in the modem learns its ICCID and either skips it (the log has it programmed),
// refuses it (it asks for its PIN: no PIN is ever sent), or writes the next unit to it, reads it
// back and compares; one log line for each, and then it waits until the SIM changes.
class Station_Lane {
public:
    Station_Lane(Station& station, std::string port);

    void run();

private:
    // What the slot holds now.
    struct Slot {
        Sim_State state = Sim_State::not_known;
        std::optional<std::string> iccid;
        bool device_away = false;
        std::string pin_state; // what a locked SIM asks for, in words
    };

    void serve_sims();
    bool start_talking();
    Slot look_at_slot();
    std::optional<std::string> read_iccid();
    Verdict ask(const std::string& command);
    std::optional<Slot> await_sim(const std::optional<std::string>& previous, bool emptied);
    // Whether the lane goes on: false as soon as a stop is asked for or every unit is done.
    bool pause_until(std::chrono::steady_clock::time_point time);
    void take(const Slot& slot);
    bool program(Station_Unit& unit, const std::string& iccid); // whether the unit is done
    std::optional<std::string> write_and_verify(Station_Unit& unit);
    void log(Sim_Result result, const std::string& unit, const std::string& iccid,
             const std::string& detail);
    void next_step(const std::string& text);
    // " (next: unit Bravo)": the unit the next SIM will get, when there is one.
    std::string for_next_unit() const;
    void fail(const std::string& reason, bool phone_said_no);

    Station& m_station;
    std::string m_port;
    At_Exchange* m_exchange = nullptr;
    Event_Pump* m_pump = nullptr;
    bool m_ccid_known = true; // the modem has not refused AT+CCID yet
    bool m_failed = false;
    std::string m_backup_note; // a backup that could not be kept, for the unit's log line
};

} // namespace corvane

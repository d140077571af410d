// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session/sim_session.h"
#include "station/station_log.h"
#include "station/station_units.h"

#include <chrono>
#include <optional>
#include <string>

namespace corvane {

class Station;
class Qt_Event_Pump;

// One modem of a station, run in a thread of its own: one SIM session on its port, kept for SIM
// after SIM. For each card that becomes ready in the modem it learns the ICCID and own number and
// either skips it (the log has it programmed), refuses it (it asks for a code the station does
// not give, or refused the batch PIN), or writes the next unit to it, reads it back and compares;
// one log line for each, and then it waits until the card changes.
class Station_Lane {
public:
    Station_Lane(Station& station, std::string port);

    void run();

private:
    void serve_sims();
    std::optional<Card_Look> await_sim(const std::optional<std::string>& previous, bool emptied);
    // Whether the lane goes on: false as soon as a stop is asked for or every unit is done.
    bool pause_until(std::chrono::steady_clock::time_point time);
    void take(Card_Look card);
    // Whether the card may be programmed: a locked one given the batch PIN, once.
    bool unlocked(Card_Look& card);
    bool program(Station_Unit& unit, const Card_Look& card); // whether the unit is done
    std::optional<std::string> write_and_verify(Station_Unit& unit);
    void log(Sim_Result result, const std::string& unit, const Card_Look& card,
             const std::string& detail);
    void next_step(const std::string& text);
    // " (next: unit Bravo)": the unit the next SIM will get, when there is one.
    std::string for_next_unit() const;
    void fail(const std::string& reason, bool phone_said_no);

    Station& m_station;
    std::string m_port;
    Sim_Session* m_session = nullptr;
    Qt_Event_Pump* m_pump = nullptr;
    bool m_failed = false;
    std::string m_backup_note; // a backup that could not be kept, for the unit's log line
};

} // namespace corvane

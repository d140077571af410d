// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/exchange_log.h"
#include "link/operation_outcome.h"
#include "link/operation_view.h"
#include "link/port_handle.h"
#include "link/port_opener.h"
#include "model/config_record.h"
#include "model/error.h"
#include "model/main_form_model.h"
#include "model/port_settings.h"
#include "session/sim_identity.h"
#include "session/sim_job.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

class Qt_Phone_Link;
class Qt_Event_Pump;

// The port of a session, opened as the settings say: a failure is a port that is not open, with
// its reason, which the first step of the session then reports.
Port_Handle open_session_port(const Port_Opener& ports, const std::string& port_name,
                              const Port_Settings& settings);

// What the phone says of the card in it.
struct Card_Look {
    Sim_State state = Sim_State::not_known;
    std::optional<std::string> iccid;
    std::string number;      // the card's own number (own_number): empty when it stores none
    std::string code;        // what a locked card asks for, as the phone says it ("SIM PIN")
    std::string code_words;  // the same in words, for a log line
    std::string device_away; // why nothing could be asked: the device went away
    bool gone_for_good = false;
};

// One SIM's job, the same for the window, corvane and each modem of a station: on a port (opened
// by the caller, who may keep it across sessions, as the window does), the phone aligned first,
// then the card looked at, unlocked with a PIN when one is given, backed up, and read, written,
// erased or verified. Every step ends in one Operation_Outcome, whose kind says the one status
// text and the one exit code every front shows for it. Needs a QCoreApplication.
class Sim_Session {
public:
    // `port` is looked at afresh for every byte: the window may change it between jobs.
    // `view` shows each phonebook operation as it runs.
    Sim_Session(const Port_Handle& port, const Port_Settings& settings, Operation_View& view);
    ~Sim_Session();
    Sim_Session(const Sim_Session&) = delete;
    Sim_Session& operator=(const Sim_Session&) = delete;

    void set_log(Exchange_Log* log);
    // Asked before every entry's command: once it says so, the job ends there.
    void stop_when(std::function<bool()> stop_requested);

    // The jobs on the sixteen entries (each aligns with the phone first). A write takes the
    // entries from `record` as it goes, so edits made meanwhile count.
    Operation_Outcome read(Config_Record& into);
    Operation_Outcome write(Config_Record& from);
    Operation_Outcome erase();
    // Reads the SIM into `found` and compares it with `expected`: verify_mismatch with the
    // differences, one line each.
    Operation_Outcome verify(const Main_Form_Model& expected, Main_Form_Model& found);
    // Before `change` (write or erase): reads the SIM into a copy, apart from any fields, and keeps
    // it as a backup. A read that fails is the outcome, at the backup step: nothing may be changed
    // then. A backup that could not be kept stops nothing: it is told in `not_kept`. `errors`
    // takes what the entries' rules raise while the copy is read.
    Operation_Outcome back_up(Sim_Job change, Error_Sink& errors,
                              std::optional<std::string>& not_kept);

    // For a station, which keeps one session for SIM after SIM: the phone aligned once, with
    // numbered errors asked for (a modem that refuses them is served all the same).
    Operation_Outcome begin();
    // The card in the phone: its state and ICCID, both of one card (state not_known when the card
    // changed while it was asked). Cheap enough to ask twice a second while a slot is watched.
    Card_Look look_at_card();
    // The own number of an unlocked `card` (empty when it stores none or the phone will not say);
    // nothing when the card in the phone is no longer that one.
    std::optional<std::string> own_number(const Card_Look& card);
    // Gives a card that asks for its PIN the PIN once: never when it asks for its PUK, nor when
    // fewer than min_pin_tries are left (a wrong PIN must never block a card). sim_locked for a
    // card that was not tried, pin_refused ("wrong PIN: 2 tries left") for one that refused it.
    Operation_Outcome unlock(const Card_Look& card, const std::string& pin);
    // Turns the PIN lock of an unlocked card off, so that the unit will not ask for it.
    Operation_Outcome turn_pin_lock_off(const std::string& pin);
    // The phone's echo left as it was found.
    void end();

    static constexpr int min_pin_tries = 3;

private:
    Operation_Outcome operation(Operation operation, Config_Record& record, Operation_View& view);
    Verdict ask(const std::string& command);
    int pin_tries_left(); // -1 when the phone does not say
    template <class Ask> std::optional<std::string> read_iccid(Ask asked);

    const Port_Handle& m_port;
    Operation_View& m_view;
    std::unique_ptr<Qt_Phone_Link> m_link;
    std::unique_ptr<Qt_Event_Pump> m_pump;
    std::function<bool()> m_stop_requested;
    bool m_ccid_known = true; // the phone has not refused AT+CCID yet
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/at_exchange.h"
#include "link/event_pump.h"
#include "link/operation_outcome.h"
#include "link/operation_view.h"
#include "model/config_record.h"

#include <functional>
#include <string>

namespace corvane {

// Read SIM, Write SIM and Erase SIM over the entries 81 to 96: the SIM phonebook is selected,
// then one command per entry, stopping at the first that does not end with "OK". Events are
// handled before every command and during every wait, so the operator can go on editing. A
// failure is told with its reason; when the select command is refused, the phone is asked once
// whether the SIM wants its PIN. With no open port the operation fails at once with the port's
// own reason. Each gives its outcome, which the view has shown by then.
class Phonebook_Operations {
public:
    Phonebook_Operations(At_Exchange& exchange, Event_Pump& pump, Config_Record& record,
                         Operation_View& view);

    Operation_Outcome Read_SIM();
    // A record with an entry that cannot be sent (see sendable_record.h) is refused whole before
    // anything is sent or shown. An entry that an edit during the write makes unsendable (a double
    // quote or a control byte) is not sent at its turn: the write stops there, as on a phone
    // error. Both are refused outcomes, which the caller shows as errors of the fields.
    Operation_Outcome Write_SIM();
    Operation_Outcome Erase_SIM();

    // Asked before every entry's command: once it says so, the operation ends there, the
    // entries before done and no further command sent (a stopped outcome).
    void stop_when(std::function<bool()> stop_requested) {
        m_stop_requested = std::move(stop_requested);
    }

private:
    template <class Entry_Step> Operation_Outcome run(Operation operation, Entry_Step entry_step);
    Operation_Outcome select_phonebook(Operation operation);
    std::string pin_state();

    At_Exchange& m_exchange;
    Event_Pump& m_pump;
    Config_Record& m_record;
    Operation_View& m_view;
    std::function<bool()> m_stop_requested;
};

} // namespace corvane

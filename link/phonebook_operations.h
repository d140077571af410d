#pragma once

#include "link/at_exchange.h"
#include "link/event_pump.h"
#include "model/config_record.h"

#include <string>

namespace corvane {

// What a phonebook operation shows while it runs: the window's three operation buttons, its
// status line, its progress bar (0 to 15) and the system beep.
class Operation_View {
public:
    enum class Button { read, write, erase };

    virtual ~Operation_View() = default;
    virtual void set_button_enabled(Button button, bool enabled) = 0;
    virtual void set_status_text(const std::string& text) = 0;
    // Why the operation failed, in words a user can act on, next to the status text; empty when
    // it ran as it should.
    virtual void set_detail_text(const std::string& text) = 0;
    virtual void set_progress(int position) = 0;
    virtual void beep() = 0;
};

// Read SIM, Write SIM and Erase SIM over the entries 81 to 96: the SIM phonebook is selected,
// then one command per entry, stopping at the first that does not end with "OK". Events are
// handled before every command and during every wait, so the operator can go on editing. A
// failure is told with its reason; when the select command is refused, the phone is asked once
// whether the SIM wants its PIN.
class Phonebook_Operations {
public:
    Phonebook_Operations(At_Exchange& exchange, Event_Pump& pump, Config_Record& record,
                         Operation_View& view);

    // Each operation gives whether it ended OK: the verdict flags afterwards may describe the
    // question about the PIN that follows a refused select command.
    bool Read_SIM();
    // A record with an entry that cannot be sent (see sendable_record.h) is refused whole, with
    // the reason raised as an error, before anything is sent. An entry that an edit during the
    // write makes unsendable (a double quote or a control byte) is not sent at its turn: the write
    // stops as on a phone error, and then the reason is raised as an error for the caller to show.
    bool Write_SIM();
    bool Erase_SIM();

private:
    struct Texts {
        const char* running;
        const char* done;
    };
    template <class Entry_Step> bool run(const Texts& texts, Entry_Step entry_step);
    Verdict send(std::string command);
    std::string pin_state();

    At_Exchange& m_exchange;
    Event_Pump& m_pump;
    Config_Record& m_record;
    Operation_View& m_view;
};

} // namespace corvane

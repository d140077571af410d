#include "phonebook_operations.h"

#include "error.h"
#include "phonebook_commands.h"
#include "sendable_record.h"

#include <optional>

namespace corvane {

using Button = Operation_View::Button;

Phonebook_Operations::Phonebook_Operations(At_Exchange& exchange, Event_Pump& pump,
                                           Config_Record& record, Operation_View& view)
    : exchange_(exchange), pump_(pump), record_(record), view_(view) {}

// The frame shared by the three operations; entry_step(n) runs the command of entry n and says
// whether to go on.
template <class Entry_Step>
void Phonebook_Operations::run(const Texts& texts, Entry_Step entry_step) {
    view_.set_button_enabled(Button::read, false);
    view_.set_button_enabled(Button::write, false);
    view_.set_button_enabled(Button::erase, false);
    view_.set_status_text(texts.running);
    view_.set_progress(0);
    exchange_.Command_Text = select_sim_phonebook_command();
    pump_.process_pending();
    exchange_.Send_Command();
    if (exchange_.Got_OK)
        for (int n = first_entry; n <= last_entry; ++n)
            if (!entry_step(n))
                break;
    // Three separate tests: exactly one flag is set after a command.
    if (exchange_.Got_OK) {
        view_.set_status_text(texts.done);
        view_.beep();
    }
    if (exchange_.Got_ERROR) {
        view_.set_status_text("Phone error");
        view_.beep();
    }
    if (exchange_.Timed_Out) {
        view_.set_status_text("Connection error");
        view_.beep();
    }
    view_.set_button_enabled(Button::write, true);
    view_.set_button_enabled(Button::read, true);
    view_.set_button_enabled(Button::erase, true);
}

void Phonebook_Operations::Read_SIM() {
    run({"Reading", "Reading OK"}, [this](int n) {
        exchange_.CPBR_Line.clear();
        exchange_.Command_Text = read_entry_command(n);
        view_.set_progress(n - first_entry);
        pump_.process_pending();
        exchange_.Send_Command();
        if (!exchange_.Got_OK)
            return false;
        // A program assignment: the field's rule runs, and an error it raises is shown while the
        // read goes on with the next entry.
        record_.assign(n, CPBR_value(exchange_.CPBR_Line));
        return true;
    });
}

void Phonebook_Operations::Write_SIM() {
    // Nothing is sent unless every entry can be: a refusal half-way would leave the SIM mixed.
    check_record_sendable(record_);
    std::optional<int> refused;
    run({"Writing", "Writing OK"}, [&](int n) {
        // Each field is read just before its own command, so edits made meanwhile count.
        std::string value = record_.entry(n);
        view_.set_progress(n - first_entry);
        if (unsendable_byte(value)) {
            refused = n;
            exchange_.Got_OK = exchange_.Timed_Out = false;
            exchange_.Got_ERROR = true;
            return false;
        }
        exchange_.Command_Text = write_entry_command(n, value);
        pump_.process_pending();
        exchange_.Send_Command();
        return exchange_.Got_OK;
    });
    if (refused)
        throw Error("Entry " + std::to_string(*refused) +
                    " holds a character that cannot be sent to the phone");
}

void Phonebook_Operations::Erase_SIM() {
    run({"Erasing", "Erase OK"}, [this](int n) {
        exchange_.Command_Text = erase_entry_command(n);
        view_.set_progress(n - first_entry);
        pump_.process_pending();
        exchange_.Send_Command();
        return exchange_.Got_OK;
    });
}

} // namespace corvane

#pragma once

#include "event_pump.h"
#include "port_handle.h"
#include "port_settings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

// One AT command and its answer: the command goes out byte by byte, the answer is taken in byte
// by byte and cut into lines at CR LF, and the wait ends on a line that is exactly "OK" or
// "ERROR", or when the ticks of Timer1 have added up to more than the answer limit. While it
// waits, every event of the program is handled, so the window stays alive and the port may be
// replaced; a pass that found no byte sleeps until the next event.
//
// The caller sets Command_Text, calls Send_Command, and reads the verdict flags and CPBR_Line.
class At_Exchange {
public:
    // port_handle: the program's port variable, looked at afresh for every byte.
    // settings: its Timeout_for_command is the answer limit, taken when a command starts.
    // timer1: its ticks must reach Timeout_Tick.
    At_Exchange(const Port_Handle& port_handle, const Port_Settings& settings, Event_Pump& pump,
                Tick_Timer& timer1);

    void Send_Command();
    void Timeout_Tick();

    std::string Command_Text; // the whole command line, its CR LF included
    std::string CPBR_Line;    // the last line whose characters 2 to 5 are "CPBR"; only its reader
                              // empties it
    bool Got_OK = false;
    bool Got_ERROR = false;
    bool Timed_Out = false;
    std::int32_t Answer_Limit = 0; // milliseconds
    std::int32_t Elapsed_Time = 0; // milliseconds, in steps of the timer interval

    const std::string& last_line() const { return Last_Line; }

    // A line longer than this can be no answer worth keeping; the bytes beyond are dropped, so a
    // line that never ends cannot eat the memory.
    static constexpr std::size_t line_capacity = 64 * 1024;

private:
    void Read_Answer();
    void take(char byte);
    bool verdict() const { return Got_OK || Got_ERROR || Timed_Out; }

    const Port_Handle& port_handle_;
    const Port_Settings& settings_;
    Event_Pump& pump_;
    Tick_Timer& timer1_;
    std::optional<char> Prev_Char;
    std::optional<char> Cur_Char;
    std::string Line_Buffer;
    std::string Last_Line;
    bool running_ = false;
};

} // namespace corvane

#include "at_exchange.h"

#include <limits>
#include <stdexcept>

namespace corvane {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

} // namespace

At_Exchange::At_Exchange(const Port_Handle& port_handle, const Port_Settings& settings,
                         Event_Pump& pump, Tick_Timer& timer1)
    : port_handle_(port_handle), settings_(settings), pump_(pump), timer1_(timer1) {}

void At_Exchange::Send_Command() {
    // Events are handled during the wait, so a handler could try to start a second command.
    if (running_)
        throw std::logic_error("Send_Command called while a command is waiting for its answer");
    running_ = true;
    struct Finish {
        At_Exchange& exchange;
        ~Finish() {
            exchange.timer1_.set_enabled(false);
            exchange.running_ = false;
        }
    } finish{*this};

    Answer_Limit = settings_.Timeout_for_command;
    Got_OK = Got_ERROR = Timed_Out = false;
    Last_Line.clear();
    Line_Buffer.clear();
    Prev_Char.reset();
    Cur_Char.reset();
    // A device that went away is taken up again if it is back; while it is not, no answer can
    // come, and the command fails at once instead of waiting out the limit.
    if (Serial_Line* line = port_handle_.line(); line && !line->reconnect()) {
        Timed_Out = true;
        return;
    }
    if (Serial_Line* line = port_handle_.line())
        line->purge_transmit();
    if (Serial_Line* line = port_handle_.line())
        line->purge_receive();
    for (char byte : Command_Text)
        if (Serial_Line* line = port_handle_.line())
            line->write_byte(byte);
    Read_Answer();
}

void At_Exchange::Read_Answer() {
    Elapsed_Time = 0;
    timer1_.set_enabled(true);
    do {
        std::optional<char> byte;
        Serial_Line* line = port_handle_.line();
        if (line)
            byte = line->read_byte();
        if (byte) {
            take(*byte);
            pump_.process_pending();
        } else if (line && line->gone()) {
            Timed_Out = true;
        } else {
            pump_.wait_for_events();
        }
    } while (!verdict());
}

void At_Exchange::take(char byte) {
    Prev_Char = Cur_Char;
    Cur_Char = byte;
    if (byte != CR && byte != LF && Line_Buffer.size() < line_capacity)
        Line_Buffer += byte;
    if (Prev_Char == CR && Cur_Char == LF) {
        Last_Line = Line_Buffer;
        if (Last_Line.size() >= 5 && Last_Line.compare(1, 4, "CPBR") == 0)
            CPBR_Line = Last_Line;
        Line_Buffer.clear();
        if (Last_Line == "OK") {
            Got_OK = true;
            timer1_.set_enabled(false);
        }
        if (Last_Line == "ERROR") {
            Got_ERROR = true;
            timer1_.set_enabled(false);
        }
    }
}

void At_Exchange::Timeout_Tick() {
    const std::int32_t step = timer1_.interval();
    Elapsed_Time = Elapsed_Time > std::numeric_limits<std::int32_t>::max() - step
                       ? std::numeric_limits<std::int32_t>::max()
                       : Elapsed_Time + step;
    if (Elapsed_Time > Answer_Limit) {
        timer1_.set_enabled(false);
        Timed_Out = true;
    }
}

} // namespace corvane

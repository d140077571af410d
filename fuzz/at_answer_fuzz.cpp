// The AT exchange fed an arbitrary answer byte by byte: it always ends with a verdict, the
// phonebook line it keeps is a whole line with "CPBR" at characters 2 to 5, and the number taken
// from it holds no double quote and no NUL.
#include "link/at_exchange.h"
#include "link/phonebook_commands.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void require(bool holds) {
    if (!holds)
        std::abort();
}

class Answer_Line : public corvane::Serial_Line {
public:
    explicit Answer_Line(std::string answer) : answer_(std::move(answer)) {}
    void purge_transmit() override {}
    void purge_receive() override {}
    void write_byte(char) override {}
    std::optional<char> read_byte() override {
        if (at_ >= answer_.size())
            return std::nullopt;
        return answer_[at_++];
    }
    void close() override {}

private:
    std::string answer_;
    std::size_t at_ = 0;
};

// Nothing but Timer1 ever happens while the exchange waits.
class Ticks : public corvane::Event_Pump, public corvane::Tick_Timer {
public:
    void process_pending() override {}
    void wait_for_events() override {
        if (enabled_) {
            clock += std::chrono::milliseconds(100);
            exchange->Timeout_Tick();
        }
    }
    void wait_for_events_at_most(std::chrono::milliseconds at_most) override { clock += at_most; }
    void set_enabled(bool enabled) override { enabled_ = enabled; }
    bool enabled() const override { return enabled_; }
    int interval() const override { return 100; }
    corvane::At_Exchange* exchange = nullptr;
    corvane::At_Exchange::Clock::time_point clock;

private:
    bool enabled_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string answer(reinterpret_cast<const char*>(data), size);
    corvane::Port_Handle handle(std::make_unique<Answer_Line>(answer));
    corvane::Port_Settings settings;
    settings.Timeout_for_command = 300;
    Ticks ticks;
    corvane::At_Exchange exchange(handle, settings, ticks, ticks);
    ticks.exchange = &exchange;
    exchange.now = [&ticks] { return ticks.clock; };
    exchange.CPBR_Line = "stale";
    exchange.Command_Text = "AT+CPBR=81\r\n";
    exchange.Send_Command();

    require(exchange.Got_OK || exchange.Got_ERROR || exchange.Timed_Out);
    const std::string& line = exchange.CPBR_Line;
    require(line == "stale" || (line.size() >= 5 && line.compare(1, 4, "CPBR") == 0 &&
                                line.find_first_of("\r\n") == std::string::npos));
    const std::string value = corvane::CPBR_value(line);
    require(value.find('"') == std::string::npos && value.find('\0') == std::string::npos);
    return 0;
}

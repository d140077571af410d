// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/at_exchange.h"
#include "link/serial_line.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::test_support {

// A line whose far end answers a complete command line (one ending in CR LF) with a fixed text,
// and keeps a record of what was done to it.
class Scripted_Line : public Serial_Line {
public:
    explicit Scripted_Line(std::string answer = {}) : answer(std::move(answer)) {}

    void purge_transmit() override { record.push_back("purge transmit"); }
    void purge_receive() override {
        record.push_back("purge receive");
        incoming.clear();
    }
    void write_byte(char byte) override {
        written += byte;
        if (written.ends_with("\r\n"))
            incoming += answer;
    }
    std::optional<char> read_byte() override {
        if (incoming.empty())
            return std::nullopt;
        const char byte = incoming.front();
        incoming.erase(0, 1);
        return byte;
    }
    void close() override { record.push_back("close"); }

    std::string answer;
    std::string incoming;
    std::string written;
    std::vector<std::string> record;
};

// An event loop in which the only event that ever comes to a waiting exchange is the next tick of
// Timer1; `on_wait` runs first, as another event handled in the same wait would.
// Time passes only in those waits: a tick is 100 ms of the exchange's clock.
class Ticking_Pump : public Event_Pump, public Tick_Timer {
public:
    void process_pending() override {}
    void wait_for_events() override {
        if (++waits > 100'000)
            throw std::runtime_error("the exchange never ended");
        if (on_wait)
            on_wait(waits);
        if (m_enabled) {
            ++ticks;
            clock += std::chrono::milliseconds(100);
            exchange->Timeout_Tick();
        }
    }
    void wait_for_events_at_most(std::chrono::milliseconds at_most) override {
        if (++waits > 100'000)
            throw std::runtime_error("the exchange never ended");
        if (on_wait)
            on_wait(waits);
        clock += at_most;
    }
    void set_enabled(bool enabled) override { m_enabled = enabled; }
    bool enabled() const override { return m_enabled; }
    int interval() const override { return 100; }

    At_Exchange* exchange = nullptr;
    std::function<void(int)> on_wait;
    At_Exchange::Clock::time_point clock;
    int waits = 0;
    int ticks = 0;

private:
    bool m_enabled = false;
};

// The exchange on a scripted line, driven by ticks alone.
struct Scripted_Exchange {
    explicit Scripted_Exchange(std::string answer = {}, std::int32_t limit = 1000)
        : handle(std::make_unique<Scripted_Line>(std::move(answer))) {
        settings.Timeout_for_command = limit;
        pump.exchange = &exchange;
        exchange.now = [this] { return pump.clock; };
    }
    Scripted_Line& line() { return static_cast<Scripted_Line&>(*handle.line()); }
    Verdict send(std::string command) {
        exchange.Command_Text = std::move(command);
        return exchange.Send_Command();
    }

    Port_Settings settings;
    Port_Handle handle;
    Ticking_Pump pump;
    At_Exchange exchange{handle, settings, pump, pump};
};

} // namespace corvane::test_support

// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_port/demo_line.h"

#include <chrono>

namespace corvane {

Port_Handle Demo_Phone::open(std::int32_t baud) {
    if (m_in_use)
        return Port_Handle::failed("DEMO: in use by another program");
    // A negative rate reaches the phone as 0.
    m_phone.set_wire_baud(baud > 0 ? baud : 0);
    return Port_Handle(std::make_unique<Demo_Line>(*this));
}

void provide_demo_port(Port_Opener& opener, Demo_Phone& demo) {
    // The opener keeps only a reference to the phone, which must therefore outlive every open made
    // through it.
    opener.provide("DEMO", [&demo](std::int32_t baud) { return demo.open(baud); });
}

Demo_Line::Demo_Line(Demo_Phone& demo) : m_demo(demo) {
    m_demo.m_in_use = true;
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
}

Demo_Line::~Demo_Line() {
    close();
}

void Demo_Line::close() {
    // The destructor closes again. Without this check, that second close would clear m_in_use
    // while a newer line holds the phone.
    if (!m_open)
        return;
    // Has to run before m_open is cleared, since purge_receive does nothing on a closed line.
    purge_receive();
    m_wake.stop();
    m_open = false;
    m_demo.m_in_use = false;
}

void Demo_Line::purge_receive() {
    if (!m_open)
        return;
    m_arrived.clear();
    m_demo.m_phone.discard_due(Simulated_Phone::Clock::now());
}

void Demo_Line::write_byte(char byte) {
    if (!m_open)
        return;
    m_demo.m_phone.receive(std::string_view(&byte, 1), Simulated_Phone::Clock::now());
    wake_when_due();
}

std::optional<char> Demo_Line::read_byte() {
    if (!m_open)
        return std::nullopt;
    // The phone is asked only once the earlier bytes are used up, so the assignment overwrites
    // nothing unread.
    if (m_arrived.empty())
        m_arrived = m_demo.m_phone.take_due(Simulated_Phone::Clock::now());
    wake_when_due();
    if (m_arrived.empty())
        return std::nullopt;
    const char byte = m_arrived.front();
    m_arrived.erase(0, 1);
    return byte;
}

void Demo_Line::wake_when_due() {
    const auto due = m_demo.m_phone.next_due();
    if (!due) {
        m_wake.stop();
        return;
    }
    using namespace std::chrono;
    // Rounded up: 0.3 ms left becomes 1 ms, where rounding down would wake the loop before the
    // byte is due. A time already past becomes 0, which fires at the next pass of the event loop.
    const auto left = ceil<milliseconds>(*due - Simulated_Phone::Clock::now());
    m_wake.start(static_cast<int>(std::max<milliseconds::rep>(left.count(), 0)));
}

} // namespace corvane

/*
 * Joins the serial line interface to a phone simulated in the same process. Written bytes reach
 * the phone stamped with the current time; reads gather what is due by now into arrived_ and hand
 * it out byte by byte. Both set the timer anew for the next due byte. demo_in_use admits one line
 * at a time, from open to close.
 */
#include "demo_line.h"

#include <chrono>

namespace corvane {

namespace {

bool demo_in_use = false;

} // namespace

Simulated_Phone& demo_phone() {
    static Simulated_Phone phone;
    return phone;
}

std::unique_ptr<Demo_Line> Demo_Line::open(std::int32_t baud, std::string& why) {
    if (demo_in_use) {
        why = "DEMO: in use by another program";
        return nullptr;
    }
    why.clear();
    demo_in_use = true;
    demo_phone().set_wire_baud(baud > 0 ? baud : 0);
    std::unique_ptr<Demo_Line> line(new Demo_Line);
    line->wake_.setSingleShot(true);
    line->wake_.setTimerType(Qt::PreciseTimer);
    return line;
}

Demo_Line::~Demo_Line() {
    close();
}

void Demo_Line::close() {
    if (!open_)
        return;
    // Must come before open_ is cleared, as purge_receive does nothing on a closed line.
    purge_receive();
    wake_.stop();
    open_ = false;
    demo_in_use = false;
}

void Demo_Line::purge_receive() {
    if (!open_)
        return;
    arrived_.clear();
    demo_phone().discard_due(Simulated_Phone::Clock::now());
}

void Demo_Line::write_byte(char byte) {
    if (!open_)
        return;
    demo_phone().receive(std::string_view(&byte, 1), Simulated_Phone::Clock::now());
    wake_when_due();
}

std::optional<char> Demo_Line::read_byte() {
    if (!open_)
        return std::nullopt;
    if (arrived_.empty())
        arrived_ = demo_phone().take_due(Simulated_Phone::Clock::now());
    wake_when_due();
    if (arrived_.empty())
        return std::nullopt;
    const char byte = arrived_.front();
    arrived_.erase(0, 1);
    return byte;
}

void Demo_Line::wake_when_due() {
    const auto due = demo_phone().next_due();
    if (!due) {
        wake_.stop();
        return;
    }
    using namespace std::chrono;
    // Rounded up so the timer does not fire early: 2.3 ms left waits 3 ms, and an overdue byte
    // waits 0.
    const auto left = ceil<milliseconds>(*due - Simulated_Phone::Clock::now());
    wake_.start(static_cast<int>(std::max<milliseconds::rep>(left.count(), 0)));
}

} // namespace corvane

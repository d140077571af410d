#include "demo_port/demo_line.h"

#include <chrono>

namespace corvane {

Port_Handle Demo_Phone::open(std::int32_t baud) {
    if (in_use_)
        return Port_Handle::failed("DEMO: in use by another program");
    phone_.set_wire_baud(baud > 0 ? baud : 0);
    return Port_Handle(std::make_unique<Demo_Line>(*this));
}

void provide_demo_port(Port_Opener& opener, Demo_Phone& demo) {
    opener.provide("DEMO", [&demo](std::int32_t baud) { return demo.open(baud); });
}

Demo_Line::Demo_Line(Demo_Phone& demo) : demo_(demo) {
    demo_.in_use_ = true;
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
}

Demo_Line::~Demo_Line() {
    close();
}

void Demo_Line::close() {
    if (!open_)
        return;
    purge_receive();
    wake_.stop();
    open_ = false;
    demo_.in_use_ = false;
}

void Demo_Line::purge_receive() {
    if (!open_)
        return;
    arrived_.clear();
    demo_.phone_.discard_due(Simulated_Phone::Clock::now());
}

void Demo_Line::write_byte(char byte) {
    if (!open_)
        return;
    demo_.phone_.receive(std::string_view(&byte, 1), Simulated_Phone::Clock::now());
    wake_when_due();
}

std::optional<char> Demo_Line::read_byte() {
    if (!open_)
        return std::nullopt;
    if (arrived_.empty())
        arrived_ = demo_.phone_.take_due(Simulated_Phone::Clock::now());
    wake_when_due();
    if (arrived_.empty())
        return std::nullopt;
    const char byte = arrived_.front();
    arrived_.erase(0, 1);
    return byte;
}

void Demo_Line::wake_when_due() {
    const auto due = demo_.phone_.next_due();
    if (!due) {
        wake_.stop();
        return;
    }
    using namespace std::chrono;
    const auto left = ceil<milliseconds>(*due - Simulated_Phone::Clock::now());
    wake_.start(static_cast<int>(std::max<milliseconds::rep>(left.count(), 0)));
}

} // namespace corvane

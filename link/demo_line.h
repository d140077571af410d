#pragma once

#include "serial_line.h"
#include "simulated_phone.h"

#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>

namespace corvane {

// The simulated phone that the "DEMO" port reaches: one for the whole run of the program, so
// that what is written to its phonebook can be read back until the program ends.
Simulated_Phone& demo_phone();

// A line to the demo phone inside the program. Like a real port it is held by one user at a time.
// While the phone has bytes on their way, a timer wakes the event loop when the next one is due,
// so a wait for them sleeps as it does on a real port.
class Demo_Line final : public Serial_Line {
public:
    // nullptr, with the reason in `why`, while another line holds the demo phone.
    static std::unique_ptr<Demo_Line> open(std::int32_t baud, std::string& why);
    ~Demo_Line() override;

    void purge_transmit() override {}
    void purge_receive() override;
    void write_byte(char byte) override;
    std::optional<char> read_byte() override;
    void close() override;

private:
    Demo_Line() = default;
    void wake_when_due();

    std::string arrived_; // bytes the phone has delivered and nobody has read yet
    QTimer wake_;
    bool open_ = true;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "phone/phone_server.h"
#include "phone/pseudo_terminal.h"
#include "phone/simulated_phone.h"

#include <thread>

namespace corvane {

// The simulated phone on a pseudo-terminal, served from a thread of its own, as phone-sim serves
// it from a process of its own: a program in the same process talks to it through a real device.
class Threaded_Phone {
public:
    explicit Threaded_Phone(Phone_Options options = {}, Phonebook book = {});
    ~Threaded_Phone();
    Threaded_Phone(const Threaded_Phone&) = delete;
    Threaded_Phone& operator=(const Threaded_Phone&) = delete;

    const std::string& path() const { return m_pty.device_path(); }
    Phonebook phonebook(); // a copy, as it stands now
    // As if the phone were switched off and on with these options.
    void set_options(Phone_Options options);
    // The next time the device is opened again after being closed (its first opening does not
    // count), the echo becomes `echo`, as if another phone had been put behind the line (see
    // Phone_Options::echo_after_reopen).
    void set_echo_after_reopen(bool echo);
    // Runs f on the phone while the serving thread keeps its hands off it.
    template <class F> auto with_phone(F f) { return m_server.with_phone(std::move(f)); }
    // The far end goes away: serving stops and the master side is closed.
    void hang_up();

private:
    void stop();

    Pseudo_Terminal m_pty;
    Simulated_Phone m_phone;
    Phone_Server m_server{m_phone, m_pty.master()};
    std::thread m_serving;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "phone/far_end_watch.h"
#include "phone/simulated_phone.h"

#include <mutex>
#include <optional>
#include <string>

namespace corvane {

// Serves a simulated phone on the master side of a pseudo-terminal until stopped. It sleeps in the
// kernel between bytes: it wakes for bytes from the line, for the next byte the phone has due, and
// for a stop request. It also watches the device side: when the far end opens it again after
// closing it, the phone hears of it before the bytes that come through the new opening (where the
// system gives no such watch, reopenings go unnoticed).
class Phone_Server {
public:
    Phone_Server(Simulated_Phone& phone, int master_fd); // raises std::system_error
    ~Phone_Server();
    Phone_Server(const Phone_Server&) = delete;
    Phone_Server& operator=(const Phone_Server&) = delete;

    void serve();
    // Safe from a signal handler and from another thread; serve() returns soon after.
    void stop() noexcept;

    // Runs f on the phone from another thread while serve() keeps its hands off it; serve() then
    // looks again at what the phone has to send.
    template <class F> auto with_phone(F f) {
        struct Nudge {
            Phone_Server& server;
            ~Nudge() { server.nudge(); }
        } nudge{*this};
        std::lock_guard lock(m_phone_mutex);
        return f(m_phone);
    }

private:
    std::string read_line();
    void write_pending();
    void nudge() noexcept;

    Simulated_Phone& m_phone;
    int m_master;
    int m_wake[2] = {-1, -1};
    std::optional<Far_End_Watch> m_far_end;
    std::string m_pending; // due bytes the line has not taken yet
    std::mutex m_phone_mutex;
};

} // namespace corvane

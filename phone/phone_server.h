#pragma once

#include "simulated_phone.h"

#include <string>

namespace corvane {

// Serves a simulated phone on the master side of a pseudo-terminal until stopped. It sleeps in the
// kernel between bytes: it wakes for bytes from the line, for the next byte the phone has due, and
// for a stop request.
class Phone_Server {
public:
    Phone_Server(Simulated_Phone& phone, int master_fd); // raises std::system_error
    ~Phone_Server();
    Phone_Server(const Phone_Server&) = delete;
    Phone_Server& operator=(const Phone_Server&) = delete;

    void serve();
    // Safe from a signal handler and from another thread; serve() returns soon after.
    void stop() noexcept;

private:
    void read_line();
    void write_pending();

    Simulated_Phone& phone_;
    int master_;
    int wake_[2] = {-1, -1};
    std::string pending_; // due bytes the line has not taken yet
};

} // namespace corvane

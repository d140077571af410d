#pragma once

#include "phone_server.h"
#include "pseudo_terminal.h"
#include "simulated_phone.h"

#include <thread>

// The simulated phone on a pseudo-terminal, served from a thread of its own, as phone-sim serves
// it from a process of its own.
class Pty_Phone {
public:
    explicit Pty_Phone(corvane::Phone_Options options = {}, corvane::Phonebook book = {})
        : phone_(std::move(options)) {
        phone_.phonebook() = std::move(book);
        serving_ = std::thread([this] { server_.serve(); });
    }
    ~Pty_Phone() { stop(); }

    const std::string& path() const { return pty_.device_path(); }
    // A copy of the phonebook as it stands now.
    corvane::Phonebook phonebook() {
        return server_.with_phone([](corvane::Simulated_Phone& p) { return p.phonebook(); });
    }
    // As if the phone were switched off and on with these options.
    void set_options(corvane::Phone_Options options) {
        server_.with_phone([&](corvane::Simulated_Phone& p) { p.set_options(std::move(options)); });
    }
    // The far end goes away.
    void hang_up() {
        stop();
        pty_.hang_up();
    }

private:
    void stop() {
        if (serving_.joinable()) {
            server_.stop();
            serving_.join();
        }
    }

    corvane::Pseudo_Terminal pty_;
    corvane::Simulated_Phone phone_;
    corvane::Phone_Server server_{phone_, pty_.master()};
    std::thread serving_;
};

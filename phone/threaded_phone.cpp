// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/threaded_phone.h"

namespace corvane {

// Runs a simulated phone on a pseudo-terminal from its own thread. The phonebook is stored before
// that thread starts; later access goes through the server's with_phone().
Threaded_Phone::Threaded_Phone(Phone_Options options, Phonebook book)
    : m_phone(std::move(options)) {
    m_phone.phonebook() = std::move(book);
    m_serving = std::thread([this] { m_server.serve(); });
}

Threaded_Phone::~Threaded_Phone() {
    stop();
}

Phonebook Threaded_Phone::phonebook() {
    return m_server.with_phone([](Simulated_Phone& phone) { return phone.phonebook(); });
}

void Threaded_Phone::set_options(Phone_Options options) {
    m_server.with_phone([&](Simulated_Phone& phone) { phone.set_options(std::move(options)); });
}

void Threaded_Phone::set_echo_after_reopen(bool echo) {
    m_server.with_phone([echo](Simulated_Phone& phone) { phone.set_echo_after_reopen(echo); });
}

void Threaded_Phone::hang_up() {
    // Serving ends before the master side it works on is closed.
    stop();
    m_pty.hang_up();
}

void Threaded_Phone::stop() {
    // False once joined, so the destructor can follow hang_up().
    if (m_serving.joinable()) {
        m_server.stop();
        m_serving.join();
    }
}

} // namespace corvane

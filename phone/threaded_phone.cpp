#include "phone/threaded_phone.h"

namespace corvane {

Threaded_Phone::Threaded_Phone(Phone_Options options, Phonebook book) : phone_(std::move(options)) {
    phone_.phonebook() = std::move(book);
    serving_ = std::thread([this] { server_.serve(); });
}

Threaded_Phone::~Threaded_Phone() {
    stop();
}

Phonebook Threaded_Phone::phonebook() {
    return server_.with_phone([](Simulated_Phone& phone) { return phone.phonebook(); });
}

void Threaded_Phone::set_options(Phone_Options options) {
    server_.with_phone([&](Simulated_Phone& phone) { phone.set_options(std::move(options)); });
}

void Threaded_Phone::hang_up() {
    stop();
    pty_.hang_up();
}

void Threaded_Phone::stop() {
    if (serving_.joinable()) {
        server_.stop();
        serving_.join();
    }
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/phone_server.h"
#include "phone/phonebook_file.h"
#include "phone/pseudo_terminal.h"
#include "tools/phone-sim/device_link.h"
#include "tools/phone-sim/sim_options.h"
#include "tools/phone-sim/tray_control.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>

using namespace corvane;

namespace {

// Runs a simulated phone on a pseudo-terminal until a signal stops it. Options are parsed first,
// then the phonebook and cards are loaded, the terminal is made and its path is printed, and the
// server runs until asked to stop. Only then are the phonebook and cards saved. The signal handler
// takes no argument of ours, so it reaches the server through this pointer, which is null outside
// the server's life.
Phone_Server* volatile running_server = nullptr;

extern "C" void on_stop_signal(int) {
    if (running_server)
        running_server->stop();
}

void install_stop_handlers() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    // With the signal ignored, a write to a closed pipe returns an error instead of ending the
    // process before the phonebook is saved.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char** argv) {
    Sim_Options options;
    try {
        options = parse_sim_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Usage_Error& e) {
        std::cerr << "phone-sim: " << e.what() << "\nTry 'phone-sim --help'.\n";
        return 2;
    }
    if (options.help) {
        std::cout << sim_usage;
        return 0;
    }
    try {
        Tray_Control tray_control;
        Simulated_Phone phone(options.phone);
        // A path that does not exist yet is no error: the phone starts without loading it, and the
        // save at the end writes there.
        if (!options.phonebook_path.empty() && std::filesystem::exists(options.phonebook_path))
            phone.phonebook() = load_phonebook(options.phonebook_path);
        if (!options.sim_paths.empty())
            phone.load_tray(load_tray_cards(options));

        Pseudo_Terminal pty;
        Phone_Server server(phone, pty.master());
        // From here a stop request waits in the server until it serves, so none is lost.
        running_server = &server;
        // Declared after the server and so destroyed before it, also when an exception leaves the
        // block: a late signal then finds null, not a dead server.
        struct Forget_Server {
            ~Forget_Server() { running_server = nullptr; }
        } forget_server;
        install_stop_handlers();
        tray_control.start(server);
        // Lives until the block ends, and goes before the terminal it points to because it is
        // declared later.
        std::unique_ptr<Device_Link> link;
        if (!options.link_path.empty())
            link = std::make_unique<Device_Link>(options.link_path, pty.device_path());

        // Standard output carries just the path, flushed at once so that a script reading through
        // a pipe can go on; messages go to standard error.
        std::cout << pty.device_path() << std::endl;
        std::cerr << "phone-sim: serving on " << pty.device_path()
                  << (link ? " (link " + options.link_path + ")" : std::string()) << "\n";
        server.serve();

        // Reached only when serve returns; an exception skips both saves and ends with status 1.
        if (!options.phonebook_path.empty())
            save_phonebook(phone.phonebook(), options.phonebook_path);
        save_tray_cards(phone.tray(), options);
        std::cerr << "phone-sim: stopped\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "phone-sim: " << e.what() << "\n";
        return 1;
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/phone_server.h"
#include "phone/pseudo_terminal.h"
#include "link/serial_lock_names.h"
#include "phone/threaded_phone.h"
#include "tests/support/read_until.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test_support;

TEST(Phone_Server, serves_across_a_close_and_reopen_of_the_device_and_stops_on_request) {
    Pseudo_Terminal pty;
    Phone_Options options;
    options.echo = false;
    Simulated_Phone phone(options);
    Phone_Server server(phone, pty.master());
    std::thread serving([&] { server.serve(); });

    for (int round = 0; round < 2; ++round) {
        const int fd = open(pty.device_path().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "AT+CPBW=81,\"7\"\r\n", 16), 16);
        EXPECT_EQ(read_until(fd, "OK\r\n"), "\r\nOK\r\n") << "round " << round;
        close(fd);
    }
    server.stop();
    serving.join();
    EXPECT_EQ(phone.phonebook().find(81)->number, "7");
}

TEST(Phone_Server, the_echo_set_for_a_reopening_comes_with_the_next_opening_and_stays) {
    struct Case {
        const char* what;
        bool echo;
        bool after_reopen;
        bool set_while_open; // through the threaded phone, else in the options from the start
    };
    const Case cases[] = {
        {"echo, then none", true, false, false},
        {"none, then echo", false, true, true},
    };
    for (const Case& c : cases) {
        Phone_Options options;
        options.echo = c.echo;
        if (!c.set_while_open)
            options.echo_after_reopen = c.after_reopen;
        Threaded_Phone phone(options);
        const auto talk = [&](int fd, std::string_view command) {
            EXPECT_EQ(write(fd, command.data(), command.size()), std::ssize(command)) << c.what;
            return read_until(fd, "OK\r\n");
        };
        const auto answer = [](bool echo, std::string_view command) {
            return (echo ? std::string(command) : std::string()) + "\r\nOK\r\n";
        };
        int fd = open(phone.path().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(talk(fd, "AT\r\n"), answer(c.echo, "AT\r\n")) << c.what;
        if (c.set_while_open)
            phone.set_echo_after_reopen(c.after_reopen);
        EXPECT_EQ(talk(fd, "AT\r\n"), answer(c.echo, "AT\r\n")) << c.what << ", still open";
        close(fd);
        for (int round = 0; round < 2; ++round) {
            fd = open(phone.path().c_str(), O_RDWR | O_NOCTTY);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(talk(fd, "AT\r\n"), answer(c.after_reopen, "AT\r\n"))
                << c.what << ", reopening " << round;
            EXPECT_EQ(talk(fd, "ATZ\r\n"), answer(c.after_reopen, "ATZ\r\n"))
                << c.what << ", reopening " << round;
            close(fd);
        }
    }
}

TEST(Pseudo_Terminal, a_number_that_a_lock_file_names_is_passed_over) {
    // A program let an earlier terminal of this number go and has not yet removed its lock file: a
    // program opening the new terminal would be refused it. (The lock file is written while the
    // number is this test's, so that it never names another test's terminal.) The phone follows
    // the serial layer's convention in every folder this user may write.
    int folders = 0;
    for (const std::string& folder : serial_lock_folders) {
        if (::access(folder.c_str(), W_OK) != 0)
            continue;
        ++folders;
        std::string locked_path;
        std::string lock;
        {
            const Pseudo_Terminal earlier;
            locked_path = earlier.device_path();
            lock = folder + "/" + lock_file_name(locked_path);
            std::ofstream(lock) << ::getpid() << "\n";
        }
        const Pseudo_Terminal next;
        std::filesystem::remove(lock);
        EXPECT_NE(next.device_path(), locked_path) << lock;
    }
    EXPECT_GT(folders, 0) << "no lock folder this user may write";
}

#include "phone/phone_server.h"
#include "phone/pseudo_terminal.h"
#include "tests/support/read_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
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

// SPDX-License-Identifier: GPL-3.0-or-later
// A read that found nothing is no hang-up: only the descriptor's own state says the device went.
#include "link/device_hangup.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace corvane;

TEST(Device_Hangup, only_a_closed_far_end_counts) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int device = open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(device, 0);

    char byte;
    EXPECT_LT(read(device, &byte, 1), 0) << "nothing to read yet";
    EXPECT_FALSE(device_hung_up(device)) << "an empty line is still there";
    ASSERT_EQ(write(master, "x", 1), 1);
    EXPECT_FALSE(device_hung_up(device)) << "a byte waiting is no hang-up";

    close(master);
    EXPECT_TRUE(device_hung_up(device));
    close(device);
}

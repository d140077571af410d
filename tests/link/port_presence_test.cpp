// SPDX-License-Identifier: GPL-3.0-or-later
// A device that goes away (an unplugged adapter, a hung-up line) and comes back at the same path:
// the far end of a pseudo-terminal closes, and a new one is put behind the same symlink, as udev
// puts a replugged adapter behind its /dev/serial/by-id name.
#include "tests/link/adapter_name.h"
#include "tests/link/programmer_fixture.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const std::vector<std::string> sixteen{"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                       "9", "10", "11", "12", "13", "14", "15", "16"};

// An answer limit that only a device found away too late runs into, however busy the machine.
constexpr int answer_limit = 60000;

} // namespace

TEST(Port_Presence, a_device_that_goes_away_fails_at_once_and_is_taken_up_again_when_back) {
    struct Case {
        const char* what;
        int unplug_at_progress; // -1: while the program is idle
    };
    const Case cases[] = {{"unplugged while idle", -1}, {"unplugged during a read", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Adapter_Name name;
        auto phone = std::make_unique<Pty_Phone>(Phone_Options{}, phonebook_of(sixteen));
        name.point_at(phone->path());
        Programmer p(*phone, answer_limit);
        Close_Port(p.handle);
        p.handle = Open_Port(name.path, "9600", "None");
        ASSERT_TRUE(p.handle.is_open()) << p.handle.failure();

        const std::string gone = name.path + ": the device was disconnected";
        if (c.unplug_at_progress < 0) {
            phone->hang_up();
            ASSERT_TRUE(wait_until([&] { return !p.handle.failure().empty(); }));
            EXPECT_EQ(p.handle.failure(), gone);
        } else {
            p.view.on_progress = [&](int position) {
                if (position == c.unplug_at_progress)
                    phone->hang_up();
            };
        }
        p.operations.Read_SIM();
        EXPECT_EQ(p.view.status, "Connection error");
        EXPECT_LT(p.link.exchange().Elapsed_Time, answer_limit) << "waited out the limit";
        EXPECT_EQ(p.handle.failure(), gone);
        p.view.on_progress = nullptr;

        // Still unplugged: the next operation says so at once as well.
        p.operations.Erase_SIM();
        EXPECT_EQ(p.view.status, "Connection error");
        EXPECT_EQ(p.link.exchange().Elapsed_Time, 0);

        // Plugged in again, at the same name: taken up without the port being chosen anew.
        phone = std::make_unique<Pty_Phone>(Phone_Options{}, phonebook_of(sixteen));
        name.point_at(phone->path());
        p.operations.Read_SIM();
        EXPECT_EQ(p.view.status, "Reading OK");
        EXPECT_EQ(p.entries()[3], "4");
        EXPECT_EQ(p.handle.failure(), "");
    }
}

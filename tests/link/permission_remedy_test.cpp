// SPDX-License-Identifier: GPL-3.0-or-later
// What a user who may not open a device is told to do about it.
#include "link/comm_functions.h"
#include "link/permission_remedy.h"
#include "tests/link/free_terminal.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test_support;

namespace {

const std::string join_dialout = "The group \"dialout\" owns /dev/ttyUSB0: add your user to it "
                                 "(sudo usermod -aG dialout $USER), then log out and in again.";
const std::string ask_for_access =
    "Ask an administrator for read and write access to /dev/ttyUSB0.";

} // namespace

TEST(Permission_Remedy, joining_the_group_is_offered_only_where_it_gives_read_and_write_access) {
    const struct {
        mode_t mode;
        gid_t group;
        const char* group_name;
        const std::string& remedy;
    } cases[] = {
        {0660, 20, "dialout", join_dialout},
        {0060, 20, "dialout", join_dialout},
        {0600, 0, "root", ask_for_access}, // crw------- root root
        {0660, 0, "root", ask_for_access}, // crw-rw---- root root: nobody is added to root
        {0600, 20, "dialout", ask_for_access},
        {0640, 20, "dialout", ask_for_access},
        {0620, 20, "dialout", ask_for_access},
        {0660, 4321, "", ask_for_access}, // a group without a name
    };
    for (const auto& c : cases) {
        struct stat status {};
        status.st_mode = S_IFCHR | c.mode;
        status.st_gid = c.group;
        EXPECT_EQ(permission_remedy("/dev/ttyUSB0", status, c.group_name), c.remedy)
            << std::oct << c.mode << std::dec << " group " << c.group;
    }
}

TEST(Open_Port, a_device_this_user_may_not_open_comes_with_the_remedy_that_fits_it) {
    const group* dialout = ::getgrnam("dialout");
    const bool root = ::geteuid() == 0;
    const struct {
        bool needs_root; // to give the device to root and a group of its choice
        gid_t group;
        mode_t mode;
        std::string remedy; // for a device called @
    } cases[] = {
        {true, dialout ? dialout->gr_gid : 20u, 0660,
         "The group \"dialout\" owns @: add your user to it (sudo usermod -aG dialout $USER), "
         "then log out and in again."},
        {true, 0, 0660, "Ask an administrator for read and write access to @."},
        {false, 0, 0000, "Ask an administrator for read and write access to @."},
    };
    for (const auto& c : cases) {
        if (c.needs_root && (!root || !dialout))
            continue; // a normal user cannot give a device away
        Free_Terminal line;
        const std::string& device = line.device_path();
        if (c.needs_root)
            ASSERT_EQ(::chown(device.c_str(), 0, c.group), 0);
        else
            hand_to_unprivileged(device);
        ASSERT_EQ(::chmod(device.c_str(), c.mode), 0);
        std::string remedy = c.remedy;
        remedy.replace(remedy.find('@'), 1, device);
        const Child_Outcome outcome = ask_in_child(
            true, [] {}, [&] { return Open_Port(device, "9600", "None").failure(); });
        EXPECT_EQ(outcome.answer, device + ": Permission denied\n" + remedy);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The lock file of an open port: named after the device node, as other serial programs name it,
// whatever name reached the device; and never taken for a name that is no port's.
#include "link/comm_functions.h"
#include "link/port_opener.h"
#include "link/serial_lock_files.h"
#include "tests/link/free_terminal.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

using namespace corvane;
using namespace corvane::test_support;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// The names of the lock files in the folders the serial layer uses that begin with `prefix`.
std::vector<std::string> lock_files_beginning(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& folder : serial_lock_folders) {
        // With an error code given, a folder that is missing or cannot be read yields an empty
        // listing instead of an exception, and the search goes on with the next folder.
        std::error_code failed;
        for (const auto& file : fs::directory_iterator(folder, failed))
            if (file.path().filename().string().starts_with(prefix))
                found.push_back(file.path().string());
    }
    return found;
}

} // namespace

TEST(Port_Lock, the_lock_file_is_named_after_the_device_node_whatever_name_opened_it) {
    Free_Terminal line;
    // The port is opened in a child that runs without privileges, so the device must be accessible
    // to it.
    hand_to_unprivileged(line.device_path());
    const Temp_Folder links;
    // The second link points at the first, so the lock's name must come from following the chain
    // to its end, not just one step.
    fs::create_symlink(line.device_path(), links / "phone");
    fs::create_symlink(links / "phone", links / "by-id-modem");
    // /dev/pts/3 is locked as LCK..pts_3.
    const std::string node_lock = "LCK.." + line.device_path().substr(5).replace(3, 1, "_");
    for (const fs::path& opened_as :
         {fs::path(line.device_path()), links / "phone", links / "by-id-modem"}) {
        SCOPED_TRACE(opened_as.string());
        const Child_Outcome outcome = ask_in_child(
            true, [] {},
            [&] {
                Port_Handle port = Open_Port(opened_as.string(), "9600", "None");
                if (!port.is_open())
                    return "not opened: " + port.failure();
                // Asked for by the device's own path, whichever name opened it. The checks run
                // while the port is open, since closing it removes the file.
                const std::string lock = lock_file_of(line.device_path());
                const std::string held =
                    fs::path(lock).filename().string() +
                    (lock_file_process(lock) == ::getpid() ? " of this process" : " of another");
                // Each thing that goes wrong adds words to the answer, so one comparison with
                // "LCK..pts_3 of this process" (for /dev/pts/3) rules them all out.
                bool typed_name_locked = false;
                for (const fs::path& name : {links / "phone", links / "by-id-modem"})
                    typed_name_locked |= fs::exists(lock_file_of(name.string()));
                Close_Port(port);
                return held + (typed_name_locked ? ", and one for the typed name" : "") +
                       (fs::exists(lock) ? ", left after the close" : "");
            });
        EXPECT_EQ(outcome.skipped + outcome.error, "");
        EXPECT_EQ(outcome.answer, node_lock + " of this process");
    }
}

TEST(Port_Lock, a_port_name_with_a_control_byte_or_of_any_length_opens_and_locks_nothing) {
    // Characters are counted from 1, so the NUL in "DE\0MO" is at character 3. The s suffix keeps
    // what follows a NUL, where a plain literal would end. The last name has 5 + 2000 = 2005
    // bytes.
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {"DE\0MO"s, "the port name holds the control byte 0 at character 3"},
        {"/dev/pts/0\0x"s, "the port name holds the control byte 0 at character 11"},
        {"ttyS0\n"s, "the port name holds the control byte 10 at character 6"},
        {"\x1b[2J"s, "the port name holds the control byte 27 at character 1"},
        {"COM1\x7f"s, "the port name holds the control byte 127 at character 5"},
        {"/dev/" + std::string(2000, 'x'), "the port name is 2005 bytes long, longer than any "
                                           "device's"},
    };
    Port_Opener opener;
    // "DE" is what "DE\0MO" becomes if it is cut at the NUL. The opener must refuse the full name
    // before looking for a provided port, or the answer would be "provided".
    opener.provide("DE", [](std::int32_t) { return Port_Handle::failed("provided"); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const Child_Outcome outcome = ask_in_child(
            true, [] {},
            [&] {
                // Both ways of opening must give the same reason, so neither can skip the check.
                const Port_Handle direct = Open_Port(c.name, "9600", "None");
                const Port_Handle through = opener.Open_Port(c.name, "9600", "None");
                return direct.failure() + "|" + through.failure();
            });
        EXPECT_EQ(outcome.skipped + outcome.error, "");
        EXPECT_EQ(outcome.answer, c.reason + "|" + c.reason);
    }
    // A name cut at its NUL would have left a lock file beginning like this.
    EXPECT_EQ(lock_files_beginning("LCK..DE"), std::vector<std::string>{});
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Who holds a busy port, told to a user without root's rights as to root: the system keeps such
// a user out of a device another program opened for itself alone before any lock is looked at,
// and shows it only some of what other users' processes hold.
#include "link/busy_port.h"
#include "link/comm_functions.h"
#include "link/serial_lock_files.h"
#include "tests/link/free_terminal.h"
#include "tests/link/port_holder.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test_support;
namespace fs = std::filesystem;

namespace {

const std::string in_use = ": in use by another program";

// The holder as the reason names it, with the lock file it holds the device by, if any.
std::string holder_named(const std::string& name, long id, const std::string& lock_file = "") {
    return " (" + name + ", process " + std::to_string(id) +
           (lock_file.empty() ? "" : ", by the lock file " + lock_file) + ")";
}

// What `ask` answers in a child process run as a user without root's rights.
std::string asked_unprivileged(const std::function<std::string()>& ask) {
    const Child_Outcome outcome = ask_in_child(
        true, [] {}, ask);
    EXPECT_EQ(outcome.skipped + outcome.error, "");
    return outcome.answer;
}

// Why `device` cannot be opened, or "opened".
std::string open_answer(const std::string& device) {
    Port_Handle port = Open_Port(device, "9600", "None");
    return port.is_open() ? std::string("opened") : port.failure();
}

std::string opened_unprivileged(const std::string& device) {
    return asked_unprivileged([&] { return open_answer(device); });
}

// A pseudo-terminal that the unprivileged user may open, by its node and by a link to it.
struct Two_Names {
    Two_Names() {
        fs::create_symlink(node, link);
        hand_to_unprivileged(node);
    }
    Free_Terminal line;
    Temp_Folder folder;
    const std::string node = line.device_path();
    const std::string link = (folder / "usb-modem-if00").string();
};

} // namespace

TEST(Busy_Port, a_device_held_under_another_name_is_in_use_by_its_holder_by_name_and_id) {
    enum class Holding { this_test, program_like_this_one, program_with_a_long_name };
    for (const Holding holding :
         {Holding::this_test, Holding::program_like_this_one, Holding::program_with_a_long_name})
        for (const bool link_held : {true, false}) {
            Two_Names names;
            const std::string& held = link_held ? names.link : names.node;
            const std::string& asked = link_held ? names.node : names.link;
            Port_Handle own;
            std::optional<Port_Holder> like_this_one;
            std::optional<Holder> long_named;
            std::string said;
            switch (holding) {
            case Holding::this_test:
                own = Open_Port(held, "9600", "None");
                ASSERT_TRUE(own.is_open()) << own.failure();
                said = holder_named("link_tests", ::getpid(), lock_file_of(names.node));
                break;
            case Holding::program_like_this_one:
                said =
                    holder_named("modem-holder", like_this_one.emplace(held, "modem-holder").id(),
                                 lock_file_of(names.node));
                break;
            case Holding::program_with_a_long_name:
                // Locked and kept for itself alone, with no lock file.
                said = holder_named("Corvane_Programmer",
                                    long_named.emplace(held, "Corvane_Programmer").id());
                break;
            }
            EXPECT_EQ(opened_unprivileged(asked), asked + in_use + said) << held << " held";
        }
}

TEST(Busy_Port, a_lock_file_of_any_name_of_the_device_names_its_process_while_it_runs) {
    Free_Terminal locked, other;
    const Holder holder(other.device_path(), "modem-holder");
    const Temp_Folder locks, links;
    fs::create_symlink(locked.device_path(), links / "modem");
    const auto lock_name = [](std::string path) {
        std::replace(path.begin(), path.end(), '/', '_');
        return "LCK.." + (path.starts_with("_dev_") ? path.substr(5) : path);
    };
    const std::string node_lock = lock_name(locked.device_path());
    const std::string link_lock = lock_name((links / "modem").string());
    const std::string id = std::to_string(holder.id());
    const auto named = [&](const std::string& lock) {
        return holder_named("modem-holder", holder.id(), (locks / lock).string());
    };
    // A lock file that names no running process is in the way all the same (the user may not
    // remove it, or a program is writing it): it is named alone.
    const auto in_the_way = [&](const std::string& lock) {
        return " (by the lock file " + (locks / lock).string() + ")";
    };
    const struct {
        std::string file;
        std::string text; // "self" for the asking process's own id
        std::string said;
    } cases[] = {
        {node_lock, id + "\nmodem-holder\nhost\n", named(node_lock)},
        {link_lock, id + "\nmodem-holder\nhost\n", named(link_lock)},
        {node_lock, "      " + id + " minicom root\n", named(node_lock)},
        {node_lock, "self", ""},
        {node_lock, " 999999999\n", in_the_way(node_lock)},
        {node_lock, "modem-holder\n", in_the_way(node_lock)},
        {node_lock, "", in_the_way(node_lock)},
        {lock_name(other.device_path()), id + "\n", ""},
    };
    for (const auto& c : cases) {
        const std::string reason = asked_unprivileged([&] {
            write_bytes(locks / c.file, c.text == "self" ? std::to_string(::getpid()) : c.text);
            return busy_port_reason(locked.device_path(), {locks.path().string()});
        });
        fs::remove(locks / c.file);
        // The first line; a second one may guess at a modem manager running on this machine.
        EXPECT_EQ(reason.substr(0, reason.find('\n')), locked.device_path() + in_use + c.said)
            << c.file << ": " << c.text;
    }
}

TEST(Busy_Port, a_modem_manager_that_holds_or_may_hold_the_device_comes_with_the_remedy) {
    const std::string remedy = "ModemManager takes USB modems as they are plugged in: stop it "
                               "while you program (sudo systemctl stop ModemManager), or keep it "
                               "away from this adapter for good with a udev rule that sets "
                               "ENV{ID_MM_DEVICE_IGNORE}=\"1\" for it.";
    {
        Free_Terminal held;
        hand_to_unprivileged(held.device_path());
        const Holder manager(held.device_path(), "ModemManager");
        EXPECT_EQ(opened_unprivileged(held.device_path()),
                  held.device_path() + in_use + holder_named("ModemManager", manager.id()) + "\n" +
                      remedy);
    }
    // Held where the system does not tell, while a modem manager runs.
    Free_Terminal held;
    const Holder manager("", "ModemManager");
    const std::string reason =
        asked_unprivileged([&] { return busy_port_reason(held.device_path(), {}); });
    EXPECT_EQ(reason.substr(0, reason.find('\n') + 1), held.device_path() + in_use + "\n");
    EXPECT_TRUE(reason.ends_with(" is running and may hold it. " + remedy)) << reason;
}

namespace {

struct Stale_Form {
    std::string text;
    std::string whose; // as the reason says it
};

// Lock files without a live process in them: the serial layer's own, as a program killed on this
// machine leaves it; the older form, here with the program and the user; and files that name no
// process at all, as a program killed while it wrote one leaves it, or a user's mistake.
std::vector<Stale_Form> stale_forms() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string ended = " of process 999999999, which has ended";
    const std::string none = ", which names no process";
    return {{"999999999\nCorvane_Programmer\n" + std::string(host) + "\n", ended},
            {"  999999999 minicom nobody\n", ended},
            {"", none},
            {"\n\n", none},
            {"minicom\n", none},
            {"-4711\n", none}};
}

} // namespace

TEST(Stale_Lock, a_lock_file_without_a_live_process_is_removed_and_the_port_opened) {
    for (const Stale_Form& form : stale_forms())
        for (const bool by_link : {false, true})
            for (const bool unprivileged : {true, false}) {
                SCOPED_TRACE(form.text + (by_link ? " by a link" : " by the node") +
                             (unprivileged ? " as a user" : " as this user"));
                Two_Names names;
                const std::string opened = by_link ? names.link : names.node;
                // The device is locked by its node's name, whatever name opened it.
                const std::string lock = lock_file_of(names.node);
                ASSERT_FALSE(lock.empty());
                write_bytes(lock, form.text);
                hand_to_unprivileged(lock);
                const auto may_remove = [&] {
                    if (::access(fs::path(lock).parent_path().c_str(), W_OK) != 0)
                        throw Child_Skip("this user may not remove files from " + lock);
                };
                const Child_Outcome outcome =
                    ask_in_child(unprivileged, may_remove, [&] { return open_answer(opened); });
                const bool removed = !fs::exists(lock);
                fs::remove(lock);
                if (!outcome.skipped.empty())
                    GTEST_SKIP() << outcome.skipped;
                EXPECT_EQ(outcome.error, "");
                EXPECT_EQ(outcome.answer, "opened");
                EXPECT_TRUE(removed);
            }
}

// A program holds its lock file from the moment it makes it: one that is still empty is not
// stale while it is held.
TEST(Stale_Lock, a_lock_file_held_while_it_is_written_keeps_the_port_and_is_named) {
    for (const bool unprivileged : {true, false}) {
        Two_Names names;
        const std::string lock = lock_file_of(names.node);
        ASSERT_FALSE(lock.empty());
        write_bytes(lock, "");
        const int held = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        const Child_Outcome outcome = ask_in_child(
            unprivileged, [] {}, [&] { return open_answer(names.link); });
        EXPECT_EQ(outcome.skipped + outcome.error, "");
        EXPECT_EQ(outcome.answer.substr(0, outcome.answer.find('\n')),
                  names.link + in_use + " (by the lock file " + lock + ")");
        EXPECT_TRUE(fs::exists(lock));
        ::close(held);
        fs::remove(lock);
    }
}

TEST(Stale_Lock, a_stale_lock_file_of_another_user_is_named_with_the_remedy) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can leave a lock file for another user here";
    for (const Stale_Form& form : stale_forms()) {
        Two_Names names;
        const std::string lock = lock_file_of(names.node);
        ASSERT_FALSE(lock.empty());
        write_bytes(lock, form.text);
        EXPECT_EQ(opened_unprivileged(names.link),
                  names.link + ": locked by the stale lock file " + lock + form.whose +
                      "\nIt is not yours to remove: ask an administrator to remove it (sudo rm " +
                      lock + ").")
            << form.text;
        EXPECT_TRUE(fs::exists(lock));
        fs::remove(lock);
    }
    // One this user may not even read may name a live process: it is named, and stays.
    Two_Names names;
    const std::string lock = lock_file_of(names.node);
    ASSERT_FALSE(lock.empty());
    write_bytes(lock, "");
    fs::permissions(lock, fs::perms::owner_read | fs::perms::owner_write);
    const std::string said = opened_unprivileged(names.link);
    EXPECT_EQ(said.substr(0, said.find('\n')),
              names.link + in_use + " (by the lock file " + lock + ")");
    EXPECT_TRUE(fs::exists(lock));
    fs::remove(lock);
}

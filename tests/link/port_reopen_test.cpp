// SPDX-License-Identifier: GPL-3.0-or-later
// What is taken up again after a port's device went away, and what never is: the number of a
// pseudo-terminal whose phone ended goes to the next program that asks for one, so only a link made
// anew or a serial driver's node leads to a phone again, and only past the checks of an opening.
#include "link/reopen_guard.h"
#include "link/serial_device.h"
#include "tests/link/adapter_name.h"
#include "tests/link/free_terminal.h"
#include "tests/link/port_holder.h"
#include "tests/link/programmer_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

const std::string ended =
    ": the program at the other end of this pseudo-terminal ended; choose the port again";
const std::string disconnected = ": the device was disconnected";
const std::string comes_back = ". Plug it in again; it is taken up again at the next operation.";

// The program with its port open on a phone (by the phone's number, or by a link to it) whose
// far end then closes, once the line has let the device go.
struct Ended_Phone {
    explicit Ended_Phone(bool by_link) {
        if (by_link) {
            name.point_at(number);
            Close_Port(p.handle);
            p.handle = Open_Port(name.path, "9600", "None");
        }
        EXPECT_TRUE(p.handle.is_open()) << p.handle.failure();
        phone->hang_up();
        EXPECT_TRUE(wait_until([&] { return !p.handle.failure().empty(); }));
    }
    // Terminals of other programs, the last of them with the ended phone's number; false when
    // some program outside the test got that number first.
    bool number_taken_by_strangers() {
        strangers = terminals_up_to(number, [] { QCoreApplication::processEvents(); });
        return strangers.back()->device_path() == number;
    }

    Adapter_Name name;
    std::unique_ptr<Pty_Phone> phone =
        std::make_unique<Pty_Phone>(Phone_Options{}, phonebook_of({"611111111"}));
    const std::string number = phone->path();
    Programmer p{*phone, 5000};
    std::vector<std::unique_ptr<Free_Terminal>> strangers;
};

// A terminal the program must leave alone: nothing written to it, its settings as they were.
struct Watched_Terminal {
    explicit Watched_Terminal(const Free_Terminal& watched) : terminal(watched) {}
    void expect_untouched() const {
        EXPECT_EQ(terminal.written(), "");
        EXPECT_EQ(terminal.settings(), settings);
    }
    const Free_Terminal& terminal;
    const std::string settings = terminal.settings();
};

// The next operation ends at once, for `reason`, with the advice that fits it.
void expect_connection_error_at_once(Programmer& p, const std::string& reason,
                                     const std::string& advice) {
    p.operations.Read_SIM();
    EXPECT_EQ(p.view.status, "Connection error");
    EXPECT_EQ(p.view.detail, "No answer to ATE1 (begin talking to the phone): " + reason + advice);
    EXPECT_EQ(p.link.exchange().Elapsed_Time, 0);
    EXPECT_EQ(p.handle.failure(), reason);
}

} // namespace

TEST(Port_Reopen, a_pseudo_terminal_opened_by_its_number_is_gone_for_good_when_its_phone_ends) {
    Ended_Phone e(false);
    EXPECT_EQ(e.p.handle.failure(), e.number + ended);
    if (!e.number_taken_by_strangers())
        GTEST_SKIP() << e.number << " went to a program outside the test";
    const Watched_Terminal stranger(*e.strangers.back());
    expect_connection_error_at_once(e.p, e.number + ended, ".");
    expect_connection_error_at_once(e.p, e.number + ended, ".");
    stranger.expect_untouched();
}

TEST(Port_Reopen, a_link_made_again_for_a_new_phone_is_followed) {
    for (const bool same_number : {true, false}) {
        SCOPED_TRACE(same_number ? "the new phone has the old number"
                                 : "another program has the old number");
        Ended_Phone e(true);
        if (!e.number_taken_by_strangers())
            GTEST_SKIP() << e.number << " went to a program outside the test";
        if (same_number)
            e.strangers.pop_back(); // the old number is the lowest free one again
        std::optional<Watched_Terminal> stranger;
        if (!same_number)
            stranger.emplace(*e.strangers.back());
        Pty_Phone phone(Phone_Options{}, phonebook_of({"622222222"}));
        EXPECT_EQ(phone.path() == e.number, same_number);
        e.name.point_at(phone.path());

        e.p.operations.Read_SIM();
        EXPECT_EQ(e.p.view.status, "Reading OK") << e.p.view.detail;
        EXPECT_EQ(e.p.form.entry(81), "622222222");
        EXPECT_EQ(e.p.handle.failure(), "");
        if (stranger)
            stranger->expect_untouched();
    }
}

TEST(Port_Reopen, a_link_to_what_is_no_phone_now_is_not_opened) {
    enum class Now { another_sessions_terminal, plain_file, old_number_of_another_program };
    const std::pair<Now, const char*> cases[] = {
        {Now::another_sessions_terminal, "made again at the terminal of another session"},
        {Now::plain_file, "made again at a file"},
        {Now::old_number_of_another_program, "left at the old number, another program's now"},
    };
    for (const auto& [now, what] : cases) {
        SCOPED_TRACE(what);
        Ended_Phone e(true);
        std::optional<Free_Terminal> terminal;
        std::optional<Holder> shell;
        const Free_Terminal* watched = nullptr;
        const std::string file = (e.name.folder / "notes.txt").string();
        switch (now) {
        case Now::another_sessions_terminal:
            watched = &terminal.emplace();
            shell.emplace(terminal->device_path(), "other-shell",
                          Holder::Hold::as_session_terminal);
            e.name.point_at(terminal->device_path());
            break;
        case Now::plain_file:
            write_bytes(file, "notes");
            e.name.point_at(file);
            break;
        case Now::old_number_of_another_program: // the link left as it was
            if (!e.number_taken_by_strangers())
                GTEST_SKIP() << e.number << " went to a program outside the test";
            watched = e.strangers.back().get();
            break;
        }
        std::optional<Watched_Terminal> untouched;
        if (watched)
            untouched.emplace(*watched);
        expect_connection_error_at_once(e.p, e.name.path + disconnected, comes_back);
        if (untouched)
            untouched->expect_untouched();
        else
            EXPECT_EQ(read_bytes(file), "notes");
    }
}

// The same judgement for a normal user, who reads other users' processes and links only as far
// as the system lets them.
TEST(Port_Reopen, what_may_be_reopened_is_judged_alike_for_root_and_a_normal_user) {
    Free_Terminal first, second, shell_terminal;
    const Holder shell(shell_terminal.device_path(), "other-shell",
                       Holder::Hold::as_session_terminal);
    struct Case {
        const char* what;
        std::string opened;   // the link's target when the device was opened ("": by number)
        std::string now;      // the link's target when the device is looked for again
        bool made_again;      // the link was made anew in between
        const char* reopened; // "yes" or "no"
    };
    std::vector<Case> cases{
        {"link made again at a new terminal", first.device_path(), second.device_path(), true,
         "yes"},
        {"link left at the old number", first.device_path(), first.device_path(), false, "no"},
        {"link made again at another session's terminal", first.device_path(),
         shell_terminal.device_path(), true, "no"},
        {"pseudo-terminal by number", "", first.device_path(), false, "no"},
    };
    if (is_serial_device("/dev/ttyS0")) {
        cases.push_back({"serial driver's node by number", "", "/dev/ttyS0", false, "yes"});
        cases.push_back(
            {"link left at a serial driver's node", "/dev/ttyS0", "/dev/ttyS0", false, "yes"});
    }
    std::string expected;
    for (const Case& c : cases)
        expected += std::string(c.what) + ": " + c.reopened + "\n";
    for (const bool unprivileged : {false, true}) {
        SCOPED_TRACE(unprivileged ? "a normal user" : "this user");
        const auto outcome = ask_in_child(
            unprivileged, [] {},
            [&] {
                Adapter_Name name; // made by the child, which may then change it
                std::string answers;
                for (const Case& c : cases) {
                    Reopen_Guard guard;
                    if (!c.opened.empty())
                        name.point_at(c.opened);
                    guard.opened(c.opened.empty() ? c.now : name.path);
                    if (c.made_again)
                        name.point_at(c.now);
                    const bool reopened = guard.may_reopen(c.opened.empty() ? c.now : name.path);
                    answers += std::string(c.what) + ": " + (reopened ? "yes" : "no") + "\n";
                }
                return answers;
            });
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.answer, expected);
    }
}

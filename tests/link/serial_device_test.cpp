// Which paths are serial lines, typed paths on their way to one, and who holds a busy port.
#include "link/busy_port.h"
#include "link/comm_functions.h"
#include "link/serial_device.h"
#include "phone/pseudo_terminal.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// Another process, named `name`, that holds the device (if one is given) until it is killed:
// open and locked, or as the controlling terminal of a session of its own.
class Holder {
public:
    enum class Hold { locked, as_session_terminal };

    Holder(const std::string& device, const char* name, Hold how = Hold::locked) {
        const bool locks = !device.empty() && how == Hold::locked;
        const int fd = locks ? ::open(device.c_str(), O_RDWR | O_NOCTTY) : -1;
        if (locks) {
            EXPECT_GE(fd, 0) << device;
            EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        }
        int named[2];
        EXPECT_EQ(::pipe(named), 0);
        m_id = ::fork();
        if (m_id == 0) {
            // What this process has open stays with it, but for the device held.
            for (int open_file = 3; open_file < 1024; ++open_file)
                if (open_file != fd && open_file != named[1])
                    ::close(open_file);
            if (how == Hold::as_session_terminal) {
                ::setsid();
                ::open(device.c_str(), O_RDWR); // the first terminal a session leader opens
            }
            ::prctl(PR_SET_NAME, name);
            char ready = 1;
            (void)!::write(named[1], &ready, 1);
            for (;;)
                ::pause();
        }
        char ready = 0;
        EXPECT_EQ(::read(named[0], &ready, 1), 1) << "the holder has its name";
        ::close(named[0]);
        ::close(named[1]);
        if (fd >= 0)
            ::close(fd); // the child's copy keeps the device open and locked
    }
    ~Holder() {
        ::kill(m_id, SIGKILL);
        ::waitpid(m_id, nullptr, 0);
    }
    pid_t id() const { return m_id; }

private:
    pid_t m_id = -1;
};

} // namespace

TEST(Serial_Device, only_serial_lines_and_pseudo_terminals_are_opened_as_ports) {
    const test_support::Temp_Folder folder;
    Pseudo_Terminal line;
    std::ofstream((folder / "notes.txt").string()) << "not a port";
    fs::create_symlink(line.device_path(), (folder / "modem").string());

    struct Case {
        std::string path;
        std::string refusal; // empty for a serial device, or for nothing there
        bool serial;
    };
    std::vector<Case> cases{
        {line.device_path(), "", true},
        {(folder / "modem").string(), "", true},
        {(folder / "nothing-here").string(), "", false},
        {(folder / "notes.txt").string(), (folder / "notes.txt").string() + ": not a serial port",
         false},
        {folder.path().string(), folder.path().string() + ": not a serial port", false},
        {"/dev/null", "/dev/null: not a serial port", false},
        {"/dev/tty", "/dev/tty: the terminal this program runs in, not a serial port", false},
    };
    if (fs::exists("/dev/tty1"))
        cases.push_back({"/dev/tty1", "/dev/tty1: a virtual console, not a serial port", false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(not_a_serial_device(c.path), c.refusal);
        EXPECT_EQ(is_serial_device(c.path), c.serial);
        if (!c.refusal.empty()) {
            EXPECT_EQ(Open_Port(c.path, "9600", "None").failure(), c.refusal);
        }
    }
}

TEST(Serial_Device, the_controlling_terminal_of_the_program_is_not_a_serial_device) {
    Pseudo_Terminal line;
    ASSERT_TRUE(is_serial_device(line.device_path()));
    // A process of a session of its own, whose first terminal opened becomes its controlling
    // terminal, with the standard streams elsewhere.
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const int terminal = ::open(line.device_path().c_str(), O_RDWR);
        const int nowhere = ::open("/dev/null", O_RDWR);
        for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            ::dup2(nowhere, stream);
        const bool refused =
            terminal >= 0 && !is_serial_device(line.device_path()) &&
            not_a_serial_device(line.device_path()) ==
                line.device_path() + ": the terminal this program runs in, not a serial port";
        ::_exit(refused ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Serial_Device, the_terminal_of_another_session_is_not_a_serial_device) {
    Pseudo_Terminal line;
    {
        Holder shell(line.device_path(), "other-shell", Holder::Hold::as_session_terminal);
        EXPECT_EQ(not_a_serial_device(line.device_path()),
                  line.device_path() + ": the terminal of other-shell (process " +
                      std::to_string(shell.id()) + "), not a serial port");
    }
    EXPECT_TRUE(is_serial_device(line.device_path())) << "once the session has ended";
}

TEST(Serial_Device, a_typed_path_may_be_on_its_way_while_it_begins_a_name_in_its_folder) {
    const test_support::Temp_Folder folder;
    std::ofstream((folder / "modem-1").string());
    const std::string base = folder.path().string();
    const std::pair<std::string, bool> cases[] = {
        {base + "/mod", true},      {base + "/modem-", true},
        {base + "/", true},         {base, true},
        {base + "/modem-1", false}, {base + "/x", false},
        {base + "/mod/x", false},   {"", false},
    };
    for (const auto& [path, on_its_way] : cases)
        EXPECT_EQ(begins_an_existing_path(path), on_its_way) << path;
}

TEST(Busy_Port, the_reason_names_the_process_that_holds_the_device_or_its_lock_file) {
    Pseudo_Terminal held;
    Holder holder(held.device_path(), "modem-holder");
    const std::string named = " (modem-holder, process " + std::to_string(holder.id()) + ")";
    const std::string in_use = ": in use by another program";

    // The holder has the device open: what the program and the command line say.
    EXPECT_EQ(Open_Port(held.device_path(), "9600", "None").failure(),
              held.device_path() + in_use + named);

    // A lock file of the name the device goes by, with the holder's id on its first line; a lock
    // whose process is gone, or this program's own, names nobody.
    Pseudo_Terminal locked;
    const test_support::Temp_Folder locks;
    const std::string lock_name = "LCK.." + locked.device_path().substr(5).replace(3, 1, "_");
    const struct {
        long id;
        std::string said;
    } cases[] = {
        {holder.id(), named},
        {static_cast<long>(getpid()), ""},
        {999999999, ""},
    };
    for (const auto& c : cases) {
        std::ofstream(locks / lock_name) << c.id << "\nmodem-holder\n";
        const std::string reason = busy_port_reason(locked.device_path(), {locks.path().string()});
        // The first line; a second one may guess at a modem manager running on this machine.
        EXPECT_EQ(reason.substr(0, reason.find('\n')), locked.device_path() + in_use + c.said)
            << c.id;
    }
}

TEST(Busy_Port, a_modem_manager_that_holds_or_may_hold_the_device_comes_with_the_remedy) {
    const std::string remedy = "ModemManager takes USB modems as they are plugged in: stop it "
                               "while you program (sudo systemctl stop ModemManager), or keep it "
                               "away from this adapter for good with a udev rule that sets "
                               "ENV{ID_MM_DEVICE_IGNORE}=\"1\" for it.";
    Pseudo_Terminal held;
    {
        Holder manager(held.device_path(), "ModemManager");
        EXPECT_EQ(Open_Port(held.device_path(), "9600", "None").failure(),
                  held.device_path() + ": in use by another program (ModemManager, process " +
                      std::to_string(manager.id()) + ")\n" + remedy);
    }
    // Held where the system does not tell, while a modem manager runs.
    Holder manager("", "ModemManager");
    const std::string reason = busy_port_reason(held.device_path(), {});
    EXPECT_EQ(reason.substr(0, reason.find('\n') + 1),
              held.device_path() + ": in use by another program\n");
    EXPECT_TRUE(reason.ends_with(" is running and may hold it. " + remedy)) << reason;
}

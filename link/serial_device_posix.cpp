// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial_device.h"

#include "link/process_names.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace corvane {

namespace {

enum class Terminal_Kind { serial, pseudo_terminal, console, system, other };

// The kind of terminal driver that serves the device number, from the kernel's table of terminal
// drivers: lines such as "usbserial /dev/ttyUSB 188 0-511 serial".
Terminal_Kind driver_kind(dev_t number) {
    std::ifstream drivers("/proc/tty/drivers");
    if (!drivers) {
        // Without the table: the virtual consoles, the system terminals and the device sides of
        // pseudo-terminals have fixed numbers; any other character device may be a serial one.
        if (major(number) == 5 || (major(number) == 4 && minor(number) < 64))
            return Terminal_Kind::system;
        if (major(number) >= 136 && major(number) <= 143)
            return Terminal_Kind::pseudo_terminal;
        return Terminal_Kind::serial;
    }
    std::string line;
    while (std::getline(drivers, line)) {
        std::istringstream fields(line);
        std::string name, node, minors, type;
        unsigned driver_major = 0;
        if (!(fields >> name >> node >> driver_major >> minors >> type))
            continue;
        unsigned first = 0, last = 0;
        const int read = std::sscanf(minors.c_str(), "%u-%u", &first, &last);
        if (read < 1)
            continue;
        if (read == 1)
            last = first;
        if (driver_major != major(number) || minor(number) < first || minor(number) > last)
            continue;
        if (type == "serial")
            return Terminal_Kind::serial;
        if (type == "pty:slave")
            return Terminal_Kind::pseudo_terminal;
        if (type == "console")
            return Terminal_Kind::console;
        if (type.starts_with("system"))
            return Terminal_Kind::system;
        return Terminal_Kind::other;
    }
    return Terminal_Kind::other;
}

// What /proc/<id>/stat tells of a process: its name, in parentheses, which may hold blanks and
// parentheses of its own, then among others its session and its controlling terminal (0: none).
struct Process_Stat {
    std::string name;
    long session = 0;
    dev_t terminal = 0;
    bool ended = false; // a zombie still shows the terminal it had, which may be reused by now
};

std::optional<Process_Stat> process_stat(const std::string& path) {
    std::ifstream stat_file(path);
    std::string stat_line;
    std::getline(stat_file, stat_line);
    const auto name_start = stat_line.find('(');
    const auto name_end = stat_line.rfind(')');
    if (name_start == std::string::npos || name_end == std::string::npos || name_end < name_start)
        return std::nullopt;
    std::istringstream fields(stat_line.substr(name_end + 1));
    std::string state;
    long parent = 0, group = 0, session = 0;
    unsigned long terminal = 0;
    if (!(fields >> state >> parent >> group >> session >> terminal))
        return std::nullopt;
    // The kernel's encoding: minor in bits 0-7 and 20-31, major in bits 8-19.
    return Process_Stat{
        stat_line.substr(name_start + 1, name_end - name_start - 1), session,
        makedev((terminal >> 8) & 0xfff, (terminal & 0xff) | ((terminal >> 12) & 0xfff00)),
        state == "Z" || state == "X"};
}

dev_t controlling_terminal() {
    const auto self = process_stat("/proc/self/stat");
    return self ? self->terminal : 0;
}

// The leader of the session whose controlling terminal the device is, such as the shell of
// another terminal window or the login on a serial console: that terminal is someone's, not a
// line to a phone.
std::optional<std::string> session_of_terminal(dev_t number) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const auto& folder : fs::directory_iterator("/proc", error)) {
        const std::string id = folder.path().filename().string();
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto process = process_stat((folder.path() / "stat").string());
        if (process && !process->ended && process->terminal == number &&
            std::to_string(process->session) == id) {
            const std::string name = program_name(process->session);
            return (name.empty() ? process->name : name) + " (process " + id + ")";
        }
    }
    return std::nullopt;
}

// /dev/tty, the program's controlling terminal, or the terminal that its standard streams are on:
// opening it as a serial line would take the operator's own terminal into raw mode.
bool is_own_terminal(dev_t number) {
    if (number == makedev(5, 0) || number == controlling_terminal())
        return true;
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat terminal {};
        if (::isatty(stream) && ::fstat(stream, &terminal) == 0 && terminal.st_rdev == number)
            return true;
    }
    return false;
}

} // namespace

std::string device_node(const std::string& device) {
    std::error_code failed;
    const std::filesystem::path node = std::filesystem::canonical(device, failed);
    return failed ? device : node.string();
}

std::string not_a_serial_device(const std::string& device) {
    struct stat status {};
    if (::stat(device.c_str(), &status) != 0)
        return {};
    if (!S_ISCHR(status.st_mode))
        return device + ": not a serial port";
    if (is_own_terminal(status.st_rdev))
        return device + ": the terminal this program runs in, not a serial port";
    if (const auto session = session_of_terminal(status.st_rdev))
        return device + ": the terminal of " + *session + ", not a serial port";
    switch (driver_kind(status.st_rdev)) {
    case Terminal_Kind::serial:
    case Terminal_Kind::pseudo_terminal:
        return {};
    case Terminal_Kind::console:
        return device + ": a virtual console, not a serial port";
    case Terminal_Kind::system:
        return device + ": a terminal of the system, not a serial port";
    case Terminal_Kind::other:
        break;
    }
    return device + ": not a serial port";
}

bool is_serial_device(const std::string& device) {
    struct stat status {};
    return ::stat(device.c_str(), &status) == 0 && not_a_serial_device(device).empty();
}

bool is_pseudo_terminal(const std::string& device) {
    struct stat status {};
    return ::stat(device.c_str(), &status) == 0 && S_ISCHR(status.st_mode) &&
           driver_kind(status.st_rdev) == Terminal_Kind::pseudo_terminal;
}

bool begins_an_existing_path(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty())
        return false;
    std::error_code error;
    if (fs::is_directory(path, error))
        return true;
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string begun = path.substr(slash == std::string::npos ? 0 : slash + 1);
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > begun.size() && name.starts_with(begun))
            return true;
    }
    return false;
}

} // namespace corvane

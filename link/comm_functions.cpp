#include "comm_functions.h"

#include "integer_text.h"
#include "line_parity.h"
#include "permission_remedy.h"
#include "port_names.h"
#include "qt_serial_line.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace corvane {

namespace {

// /dev/tty, or the terminal the program's standard streams are on: opening it as a serial line
// would take the operator's own terminal into raw mode. A bare name makes this easy to reach
// while "ttyUSB0" is being typed into the port box.
bool is_own_terminal([[maybe_unused]] const std::string& device) {
#ifdef _WIN32
    return false;
#else
    struct stat target {};
    if (::stat(device.c_str(), &target) != 0 || !S_ISCHR(target.st_mode))
        return false;
    if (target.st_rdev == makedev(5, 0))
        return true;
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat terminal {};
        if (::isatty(stream) && ::fstat(stream, &terminal) == 0 &&
            terminal.st_rdev == target.st_rdev)
            return true;
    }
    return false;
#endif
}

} // namespace

Port_Handle Open_Port(std::string_view port_name, std::string_view baud_text,
                      std::string_view parity_text) {
    // Converted first, so that a bad baud text leaves no port open behind the error.
    const std::int32_t baud = Str_To_Int(baud_text);
    const Line_Parity parity = parity_from_text(parity_text);
    const std::string device = device_for_port_name(port_name);
    if (device.empty())
        return Port_Handle::failed("no port is chosen");
    if (is_own_terminal(device))
        return Port_Handle::failed(device +
                                   ": the terminal this program runs in, not a serial port");
    std::string why;
    if (auto line = Qt_Serial_Line::open(device, baud, parity, why))
        return Port_Handle(std::move(line));
    if (const std::string remedy = permission_remedy(device); !remedy.empty())
        why += "\n" + remedy;
    return Port_Handle::failed(std::move(why));
}

void Close_Port(Port_Handle& handle) {
    if (Serial_Line* line = handle.line())
        line->close();
    handle = Port_Handle();
}

} // namespace corvane

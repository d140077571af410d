#include "comm_functions.h"

#include "demo_line.h"
#include "integer_text.h"
#include "line_parity.h"
#include "port_names.h"
#include "qt_serial_line.h"

namespace corvane {

namespace {

std::string& open_error() {
    static std::string why;
    return why;
}

} // namespace

Port_Handle Open_Port(std::string_view port_name, std::string_view baud_text,
                      std::string_view parity_text) {
    // Converted first, so that a bad baud text leaves no port open behind the error.
    const std::int32_t baud = Str_To_Int(baud_text);
    const Line_Parity parity = parity_from_text(parity_text);
    std::unique_ptr<Serial_Line> line;
    if (is_demo_port_name(port_name))
        line = Demo_Line::open(baud, open_error());
    else
        line = Qt_Serial_Line::open(device_for_port_name(port_name), baud, parity, open_error());
    return line ? Port_Handle(std::move(line)) : Port_Handle::failed();
}

void Close_Port(Port_Handle& handle) {
    if (Serial_Line* line = handle.line())
        line->close();
    handle = Port_Handle();
}

Port_Handle open_configured_port(const Port_Settings& settings) {
    return Open_Port(port_name_from_text(settings.Port_Number), settings.Baud_Rate,
                     settings.Parity);
}

const std::string& last_open_error() {
    return open_error();
}

} // namespace corvane

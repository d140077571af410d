#include "port_handle.h"

namespace corvane {

Port_Handle::Port_Handle(std::unique_ptr<Serial_Line> line)
    : kind_(line ? Kind::open : Kind::invalid), line_(std::move(line)) {}

Port_Handle Port_Handle::failed() {
    return Port_Handle(nullptr);
}

} // namespace corvane

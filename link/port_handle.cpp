#include "link/port_handle.h"

namespace corvane {

Port_Handle::Port_Handle(std::unique_ptr<Serial_Line> line)
    : kind_(line ? Kind::open : Kind::invalid), line_(std::move(line)) {}

Port_Handle Port_Handle::failed(std::string why) {
    Port_Handle handle(nullptr);
    handle.why_ = std::move(why);
    return handle;
}

std::string Port_Handle::failure() const {
    return line_ ? line_->gone_reason() : why_;
}

} // namespace corvane

#pragma once

#include "port_handle.h"
#include "port_switch.h"

namespace corvane {

// The settings dialog's port operations on the program's one port handle.
class Link_Port_Switch final : public Port_Switch {
public:
    explicit Link_Port_Switch(Port_Handle& handle) : handle_(handle) {}

    bool handle_set() const override { return !handle_.is_none(); }
    void close_port() override;
    void open_port(const std::string& port_text, const std::string& baud_rate,
                   const std::string& parity) override;
    bool open_failed() const override { return handle_.is_invalid(); }
    std::string failure_description() const override { return failure_; }

private:
    Port_Handle& handle_;
    std::string failure_;
};

// The usual remedy when this user may not open `device`: membership of the group that owns it.
// Empty when the device is missing or the user has the right.
std::string permission_remedy(const std::string& device);

} // namespace corvane

#pragma once

#include "link/port_handle.h"
#include "link/port_opener.h"
#include "ui/port_switch.h"

namespace corvane {

// The settings dialog's port operations on the program's one port handle, through the program's
// port opener.
class Link_Port_Switch final : public Port_Switch {
public:
    Link_Port_Switch(Port_Handle& handle, const Port_Opener& opener)
        : handle_(handle), opener_(opener) {}

    bool handle_set() const override { return !handle_.is_none(); }
    void close_port() override;
    void open_port(const std::string& port_text, const std::string& baud_rate,
                   const std::string& parity) override;
    bool open_failed() const override { return handle_.is_invalid(); }
    bool names_port(const std::string& port_text) const override;
    std::string failure_description() const override { return handle_.failure(); }
    bool port_gone() const override;
    bool reconnect() override;
    void on_presence_change(std::function<void()> changed) override;

private:
    Port_Handle& handle_;
    const Port_Opener& opener_;
    std::function<void()> presence_changed_;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/exchange_trace.h"
#include "link/port_opener.h"
#include "model/error.h"
#include "model/port_settings.h"

#include <filesystem>
#include <memory>

namespace corvane {

class Trace_File;

// The window's trace of its exchange with the phone, the same record `corvane --trace` writes,
// when the settings file names a file in "Trace_File" (see trace_option.h). The file is opened
// once, at start-up, with the checks --trace has; one that cannot be used is told once through
// `errors`, and the window then works without a trace. It lives as long as the program's port,
// whose lines write to it.
class Window_Trace {
public:
    Window_Trace();
    ~Window_Trace();

    // `opener`: whether a port name is one the program provides (no file to keep from the trace).
    void open(const std::filesystem::path& exe_dir, const Port_Settings& settings,
              const Port_Opener& opener, Error_Sink& errors);
    // nullptr when there is no trace.
    Exchange_Trace* trace() { return m_trace.get(); }

private:
    std::unique_ptr<Trace_File> m_file;
    std::unique_ptr<Exchange_Trace> m_trace;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_trace.h"

#include "link/port_names.h"
#include "storage/settings_location.h"
#include "storage/trace_file.h"
#include "storage/trace_option.h"

namespace corvane {

// Defined here, where trace_file.h makes Trace_File complete, as destroying its unique_ptr
// requires.
Window_Trace::Window_Trace() = default;
Window_Trace::~Window_Trace() = default;

void Window_Trace::open(const std::filesystem::path& exe_dir, const Port_Settings& settings,
                        const Port_Opener& opener, Error_Sink& errors) {
    const std::filesystem::path path = Load_Trace_File(exe_dir);
    // With no path both pointers stay null, so trace() reports no trace.
    if (path.empty())
        return;
    std::vector<Kept_File> kept{{settings_file_path(exe_dir), "the settings file"}};
    const std::string port_name = port_name_from_text(settings.Port_Number);
    // Only a usable port name that the program does not provide itself adds a device to the kept
    // files.
    if (!opener.provides(port_name) && !why_no_port_name(port_name))
        kept.push_back({device_for_port_name(port_name), "the port"});
    try {
        m_file = std::make_unique<Trace_File>(path, kept);
        // Writes to the stream m_file owns, so it is made second and, as the later member,
        // destroyed first.
        m_trace = std::make_unique<Exchange_Trace>(m_file->stream());
    } catch (const Error& e) {
        errors.show_error(std::string(e.what()) +
                          " (Trace_File in the settings file); the window works without a trace");
    }
}

} // namespace corvane

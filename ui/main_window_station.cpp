// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's File > Program a batch: the station window, over the main window's fields
// and port settings. The main window lets go of its port while a batch runs, as the batch's
// modems may include it.
#include "ui/main_window.h"

#include "link/comm_functions.h"
#include "model/entry_table.h"
#include "storage/station_choices.h"
#include "ui/settings_dialog.h"
#include "ui/station_window.h"

namespace corvane {

void TForm1::program_batch_click() {
    if (!m_station) {
        Station_Window::Services services{
            [this] {
                std::vector<std::string> texts;
                for (int n = first_entry; n <= last_entry; ++n)
                    texts.push_back(m_model.record().entry(n));
                return texts;
            },
            [this] { return m_services.state.settings; },
            m_station_ports,
            [this] { Close_Port(m_services.state.port); },
            [this] {
                // As at start-up: the port the settings name is opened again.
                if (m_form2) {
                    m_form2->take_port_settings(m_services.state.settings);
                    m_form2->ComboBox1Change();
                }
            },
            m_services.choose_file,
            [this] { return Load_Station_Choices(m_services.exe_dir()); },
            [this](const Station_Choices& choices) {
                Save_Station_Choices(choices, m_services.exe_dir());
            },
        };
        m_station = std::make_unique<Station_Window>(std::move(services), this);
        connect(m_station.get(), &Station_Window::batch_ended, this, [this] {
            if (m_close_after_operation)
                close();
        });
    }
    m_station->show();
    m_station->raise();
    m_station->activateWindow();
}

} // namespace corvane

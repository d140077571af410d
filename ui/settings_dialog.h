// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/machine_ports.h"
#include "ui/program_state.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace corvane {

class Error_Sink;
class Operator_Combo_Box;
class Port_Switch;
class Spin_Edit;

// The settings dialog: serial port and baud rate, applied at once on every change, and the answer
// timeout, kept with the port and baud rate in the settings file on Ok. It is not modal, and
// closing it only hides it. Its controls keep their described names as object names, by which
// tests find them.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    // The serial ports of the machine as they are now; the port list asks each time it opens.
    using Port_Lister = std::function<std::vector<Machine_Port>()>;

    TForm2(
        Program_State& state, Port_Switch& port, Error_Sink& errors,
        Port_Lister list_ports = [] { return machine_ports(); });
    ~TForm2() override;

    // Handlers.
    void FormShow();
    void ComboBox1Change();
    void ComboBox11Change();
    void ComboBox3Change();
    void Btn_OK_Click();

    // The start-up timer's copy of the settings into the boxes: no change handler runs.
    void take_port_settings(const Port_Settings& settings);
    // The port box shows a failed open or a device that went away.
    bool port_box_marked() const;

signals:
    // The port was opened, closed, failed to open, went away or came back.
    void port_state_changed();

public:
    // How often a device that went away is looked for again.
    static constexpr int reconnect_interval = 1000; // milliseconds

protected:
    void showEvent(QShowEvent* event) override;

private:
    void guarded(void (TForm2::*handler)());
    // The port list as the machine has it now, the text in the box left as it is.
    void refresh_port_list();
    // A typed text on its way to a port's name (a list item, or a path that goes on), which is not
    // a port yet: nothing is opened for it and it is not marked as a failure.
    bool still_typing(const QString& port_text) const;
    // The port box red, with the reason as its tooltip, while the port failed to open or its
    // device is gone.
    void show_port_state();

    Program_State& m_state;
    Port_Switch& m_port;
    Error_Sink& m_errors;
    Port_Lister m_list_ports;
    QTimer m_reconnect_timer;

    QGroupBox* SerialPort1;         // the frame "Port settings" around the three boxes
    Operator_Combo_Box* ComboBox1;  // the port
    Operator_Combo_Box* ComboBox11; // the baud rate
    Operator_Combo_Box* ComboBox3;  // the parity, never shown
    Spin_Edit* SpinEdit5;           // the answer timeout in seconds
    QLabel* Label5;                 // "Timeout (Sec)", the spin field's caption
    QPushButton* Btn_OK_;
};

} // namespace corvane

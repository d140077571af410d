#pragma once

#include "program_state.h"

#include <QTimer>
#include <QWidget>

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
// closing it only hides it.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    TForm2(Program_State& state, Port_Switch& port, Error_Sink& errors);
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

    // How often a device that went away is looked for again.
    static constexpr int reconnect_interval = 1000; // milliseconds

    QGroupBox* SerialPort1;
    Operator_Combo_Box* ComboBox1;
    Operator_Combo_Box* ComboBox11;
    Operator_Combo_Box* ComboBox3;
    Spin_Edit* SpinEdit5;
    QLabel* Label5;
    QPushButton* Btn_OK_;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void guarded(void (TForm2::*handler)());
    // The port box red, with the reason as its tooltip, while the port failed to open or its
    // device is gone.
    void show_port_state();

    Program_State& state_;
    Port_Switch& port_;
    Error_Sink& errors_;
    QTimer reconnect_timer_;
};

} // namespace corvane

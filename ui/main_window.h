// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/port_opener.h"
#include "model/main_form_model.h"
#include "session/sim_session.h"
#include "ui/program_state.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace corvane {

class Check_Box_Widget;
class Comparison_Window;
enum class Frame; // main_window_layout.h
class Masked_Edit;
class Radio_Group_Widget;
class Station_Window;
class TForm2;

// The main window: the sixteen entry fields, the option controls, the phonebook buttons, the
// progress bar, the status line and the menu. Its controls mirror the form model; its handlers
// bear the names of the controls and events they serve. The phonebook operations show their
// progress through it.
class TForm1 : public QMainWindow, private Operation_View {
    Q_OBJECT
public:
    struct Services {
        Program_State& state;
        Error_Sink& errors;
        Beeper& beeper;
        // The program's folder; by default the folder of the running program's file.
        std::function<std::filesystem::path()> exe_dir;
        // Shows a file dialog and gives the chosen name; by default the dialog's own loop.
        std::function<std::optional<QString>(QFileDialog&)> choose_file;
    };

    explicit TForm1(Services services);
    ~TForm1() override;

    // The settings dialog, built after this window; Timer2 and the Settings command use it. It
    // becomes a window of this one (the window manager keeps it with this window) and stays its
    // maker's to destroy.
    void set_settings_dialog(TForm2* dialog);
    // Tells `log` what the exchange decides about the phone's answers (nullptr: nobody).
    void trace_exchange(Exchange_Log* log) {
        if (m_session)
            m_session->set_log(log);
    }

    Main_Form_Model& model() { return m_model; }
    Program_State& state() { return m_services.state; }
    bool operation_running() const { return m_operation_running; }

    // The status line's one text, and why the last operation failed (its tooltip).
    QString status_text() const;
    QString detail_text() const;
    // Why the port cannot be used, beside the status text: after a failed opening, and after an
    // operation that failed for the port; empty otherwise.
    QString port_reason_text() const;

    // Handlers.
    void FormCreate();
    void Timer2Timer();
    void Load1Click();
    void Save1Click();
    void Settings1Click();
    void About1Click();
    void Btn_Read_Click();
    void Btn_Send_Click();
    void Btn_Erase_Click();
    void load_backup_click();
    // Loads `name` into the fields as Load does with a file chosen in its dialog, with the same
    // errors and notices, and offers it in that dialog next.
    void load_file(const QString& name);
    void compare_click();
    void backup_before_write_click();
    void program_batch_click();

signals:
    // The window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The controls, by their described names; tests reach them by these object names.
    std::array<Masked_Edit*, 16> MaskEdit{};          // MaskEdit1 .. MaskEdit16 at [0] .. [15]
    std::array<Check_Box_Widget*, 52> CheckBox{};     // CheckBox1 .. at [0] ..
    std::array<Radio_Group_Widget*, 13> RadioGroup{}; // RadioGroup1 .. at [0] ..
    QPushButton* Btn_Read_ = nullptr;
    QPushButton* Btn_Send_ = nullptr; // "Write SIM"
    QPushButton* Btn_Erase_ = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Load1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* compare_action = nullptr;
    QAction* load_backup_action = nullptr;
    QAction* backup_before_write_action = nullptr; // checkable, kept in the settings file
    QAction* program_batch_action = nullptr;
    QAction* Settings1 = nullptr;
    QAction* About1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    QTimer Timer2{this}; // fires once after start-up and opens the port

    void set_button_enabled(Button button, bool enabled) override;
    void set_status_text(const std::string& text) override;
    void show_outcome(const Operation_Outcome& outcome) override;
    void set_progress(int position) override;
    void beep() override;

    // The outer size the window was designed with, less its frame.
    QSize designed_size() const;
    void build_menu();
    void build_client();
    void build_entry_fields(QWidget* panel);
    void build_option_controls(const std::map<Frame, QWidget*>& frames);
    void build_buttons(QWidget* client);
    // The handler called as from a window message: an error it raises is shown and ends it.
    std::function<void()> guarded_handler(void (TForm1::*handler)());
    void build_status_line();
    void run_operation(const std::function<Operation_Outcome()>& operation);
    void show_port_reason(const std::string& reason);
    void show_port_state();
    // The backups of the SIM (main_window_backups.cpp).
    void take_backup_option();
    void back_up_read_sim(); // after a Read SIM that ended OK
    Operation_Outcome change_sim(Sim_Job change);
    // Compare with SIM (main_window_compare.cpp).
    Operation_Outcome compare_with_sim();
    void clear_marks();
    void guarded(const std::function<void()>& handler);
    // What the operator should know after a load or a save that went well, in the error box.
    void show_notice(const std::optional<std::string>& notice);
    // Where Load and Save start: the folder last used, else the program's own folder, else home.
    QString file_dialog_folder() const;
    std::optional<QString> choose_file(QFileDialog& dialog, QString& last_choice);

    Services m_services;
    Main_Form_Model m_model;
    QPointer<TForm2> m_form2;
    std::unique_ptr<Sim_Session> m_session; // on the window's port, from FormCreate on
    QLabel* m_status_label = nullptr;
    QLabel* m_port_reason_label = nullptr;
    // Built at the first comparison that finds a difference; a window of its own, not a child.
    std::unique_ptr<Comparison_Window> m_comparison;
    // Built when first asked for; a window of its own that keeps its batch between showings.
    std::unique_ptr<Station_Window> m_station;
    Port_Opener m_station_ports;
    QString m_last_loaded;
    QString m_last_saved;
    QString m_last_folder;
    bool m_operation_running = false;
    bool m_close_after_operation = false;
    bool m_placed = false; // put on the screen at its first showing
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/port_opener.h"
#include "model/port_settings.h"
#include "station/station_view.h"
#include "station/unit_label.h"
#include "storage/station_choices.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QFileDialog;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace corvane {

class Station;
struct Station_Settings;

// The programming station in a window: the template (the main window's fields or a file), the
// units file, the log and the ports; a table of the units with their state, a large line that
// tells the installer what to do next, the progress of the SIM in hand, the SIM events, and
// Stop. The station's engine does the work; its lanes' calls reach the window as events of the
// window's own thread, and the window's events go on being handled while a batch runs. A batch
// reads the main window's fields, never changes them.
class Station_Window : public QDialog {
    Q_OBJECT
public:
    struct Services {
        // The texts of the main window's entry fields 81 to 96.
        std::function<std::vector<std::string>()> field_texts;
        // The port settings as they are when a batch starts (baud rate, parity, answer limit;
        // the port, for the ports box's first text).
        std::function<Port_Settings()> settings;
        const Port_Opener& ports;
        // Around a batch: the main window lets go of its port, and takes it again afterwards.
        std::function<void()> release_port;
        std::function<void()> take_port_back;
        // Shows a file dialog and gives the chosen name.
        std::function<std::optional<QString>(QFileDialog&)> choose_file;
        // What the last batch was started with, and keeping what this one starts with (a
        // corvane::Error when it cannot be kept). Either may be empty.
        std::function<Station_Choices()> choices;
        std::function<void(const Station_Choices&)> keep_choices;
    };

    // `near`: the window whose screen it opens on, centred; its icon is the window's too.
    explicit Station_Window(Services services, const QWidget* near = nullptr);
    ~Station_Window() override;

    bool running() const { return m_station != nullptr; }

    // Builds every unit, then runs the batch until it ends; returns then.
    void start_click();
    void stop_click();
    // The labels of the units the log has done (the log named, or the units file's): saved as
    // a PDF, or printed; what came of it is one of the events.
    void save_labels_click();
    void print_labels_click();
    // The selected unit, done, is programmed onto its next SIM: at once while a batch runs,
    // otherwise in the next batch.
    void program_again_click();

signals:
    // A batch has ended and the window has shown how.
    void batch_ended();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class View;

    void build();
    void add_label_buttons(QBoxLayout& buttons);
    std::vector<Unit_Label> logged_labels(); // empty, with the reason shown, when there are none
    void run_batch();
    QBoxLayout* pin_row();
    std::optional<QString> pin_problem() const;
    void take_pin(Station_Settings& settings) const;
    void enable_pin_off();
    void forget_pin();
    void set_running(bool running);
    void add_event(const QString& text);
    void show_state(std::size_t unit, Unit_State state, const std::string& detail);
    void show_next_step(const std::string& port, const std::string& text);
    void show_progress(const std::string& port, const std::string& operation, int position);
    void clear_progress();
    void show_lane(const std::string& port, const QString& now, const QString& progress);
    void show_batch(const Batch_Count& count);
    void show_number(std::size_t unit, const std::string& number);
    void selection_changed();
    void show_choices(const Station_Choices& choices);
    Station_Choices choices() const;
    void browse(QLineEdit& path, const QString& title, const QString& filter, bool save);
    std::vector<std::string> port_names() const;

    Services m_services;
    const QWidget* m_near;
    QRadioButton* m_from_fields = nullptr;
    QRadioButton* m_from_file = nullptr;
    QLineEdit* m_template_path = nullptr;
    QLineEdit* m_units_path = nullptr;
    QLineEdit* m_log_path = nullptr;
    QLineEdit* m_ports = nullptr;
    QCheckBox* m_backup = nullptr;
    QLineEdit* m_pin = nullptr; // the batch PIN, only while the window is open
    QCheckBox* m_pin_off = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_next_step = nullptr;
    QLabel* m_progress_text = nullptr;
    QProgressBar* m_progress = nullptr;
    QTableWidget* m_units = nullptr;
    QListWidget* m_events = nullptr;
    QTableWidget* m_lanes =
        nullptr;               // a row for each modem: its port, what it does, its SIM's progress
    QLabel* m_batch = nullptr; // "37 of 200 done, about 12 min left"
    QLabel* m_log_in_use = nullptr;             // the log the batch writes
    QPushButton* m_again = nullptr;             // Program again
    std::set<std::string> m_again_next;         // units to program again in the next batch
    std::vector<QWidget*> m_inputs;             // what a running batch keeps still
    std::map<std::string, std::string> m_steps; // what to do next, by port
    Station* m_station = nullptr;               // while a batch runs
    bool m_close_after_batch = false;
    bool m_placed = false;
};

// A unit's state as the window's table says it.
QString unit_state_word(Unit_State state);

} // namespace corvane

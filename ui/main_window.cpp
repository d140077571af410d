// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include "storage/config_file.h"
#include "storage/settings_file.h"
#include "storage/settings_problems.h"
#include "ui/about_box.h"
#include "ui/artwork.h"
#include "ui/check_box_widget.h"
#include "ui/comparison_window.h"
#include "ui/fonts.h"
#include "ui/framed_group_box.h"
#include "ui/main_window_layout.h"
#include "ui/masked_edit.h"
#include "ui/radio_group_widget.h"
#include "ui/screen_fit.h"
#include "ui/settings_dialog.h"
#include "ui/station_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <map>

namespace corvane {

namespace {

std::filesystem::path program_folder() {
    const QByteArray folder = QFile::encodeName(QCoreApplication::applicationDirPath());
    return std::filesystem::path(folder.toStdString()) / "";
}

std::optional<QString> run_file_dialog(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

// Room for the folders beside a long file name with its size, type and date.
constexpr QSize file_dialog_size{900, 480};

QFileDialog* make_file_dialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode,
                              const QString& filter) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(name);
    dialog->setAcceptMode(mode);
    dialog->setDefaultSuffix("sim");
    dialog->setNameFilter(filter);
    // A typed name need not exist, and an existing one is replaced without a question.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // Each column of the details as wide as what it shows, so that no name or date is cut.
    if (auto* details = dialog->findChild<QTreeView*>("treeView"))
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    dialog->resize(file_dialog_size);
    return dialog;
}

// The panels and group boxes, each in the frame that holds it.
std::map<Frame, QWidget*> build_frames(QWidget* client) {
    std::map<Frame, QWidget*> frames{{Frame::client, client}};
    for (const auto& place : frame_places()) {
        QWidget* frame_widget;
        if (place.group_box) {
            frame_widget = new Framed_Group_Box(place.caption, frames.at(place.parent));
        } else {
            auto* panel = new QFrame(frames.at(place.parent));
            panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
            panel->setLineWidth(1);
            frame_widget = panel;
        }
        frame_widget->setObjectName(place.name);
        frame_widget->setGeometry(place.geometry);
        frames[place.frame] = frame_widget;
    }
    return frames;
}

} // namespace

TForm1::TForm1(Services services)
    : m_services(std::move(services)), m_model(m_services.errors, m_services.beeper) {
    setObjectName("Form1");
    setWindowTitle("Corvane v6.74 programming tool");
    setWindowIcon(program_icon());
    setFont(form_font());
    if (!m_services.exe_dir)
        m_services.exe_dir = program_folder;
    if (!m_services.choose_file)
        m_services.choose_file = run_file_dialog;

    build_menu();
    build_client();
    build_status_line();
    move(main_window_position);
    resize(designed_size());
    // The fields' tooltips tell what a comparison found while its list is the active window.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    SaveDialog1 =
        make_file_dialog(this, "SaveDialog1", QFileDialog::AcceptSave, "SIM File (*.sim)");
    OpenDialog1 =
        make_file_dialog(this, "OpenDialog1", QFileDialog::AcceptOpen, "SIM Files (*.sim)");

    // Timer2 counts from the moment it is built; its tick needs the main loop.
    Timer2.setObjectName("Timer2");
    Timer2.setSingleShot(false);
    Timer2.setTimerType(Qt::PreciseTimer); // a coarse timer may tick a little early
    Timer2.setInterval(500);
    connect(&Timer2, &QTimer::timeout, this, guarded_handler(&TForm1::Timer2Timer));
    Timer2.start();

    guarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
    if (m_form2)
        m_form2->setParent(nullptr, m_form2->windowFlags());
    // The model goes before the child widgets: they must stop mirroring it first.
    for (auto* field : MaskEdit)
        field->unbind();
    for (auto* box : CheckBox)
        box->unbind();
    for (auto* group : RadioGroup)
        group->unbind();
}

void TForm1::set_settings_dialog(TForm2* dialog) {
    m_form2 = dialog;
    if (dialog) {
        dialog->setParent(this, dialog->windowFlags());
        connect(dialog, &TForm2::port_state_changed, this, [this] {
            if (!m_operation_running)
                show_port_state();
        });
    }
}

void TForm1::build_menu() {
    File1 = menuBar()->addMenu("File");
    File1->setObjectName("File1");
    // The menu bar's own commands act when clicked there, as the File menu's items do.
    enum class Place { file_menu, file_menu_after_separator, menu_bar };
    struct Command {
        QAction* TForm1::*action;
        const char* name;
        const char* caption;
        void (TForm1::*click)();
        Place place;
        bool checkable = false;
    };
    using F = TForm1;
    const Command commands[] = {
        {&F::Load1, "Load1", "Load", &F::Load1Click, Place::file_menu},
        {&F::Save1, "Save1", "Save", &F::Save1Click, Place::file_menu},
        {&F::compare_action, "compare_action", "Compare with SIM", &F::compare_click,
         Place::file_menu_after_separator},
        {&F::load_backup_action, "load_backup_action", "Load backup...", &F::load_backup_click,
         Place::file_menu_after_separator},
        {&F::backup_before_write_action, "backup_before_write_action",
         "Back up the SIM before Write and Erase", &F::backup_before_write_click, Place::file_menu,
         true},
        {&F::program_batch_action, "program_batch_action", "Program a batch...",
         &F::program_batch_click, Place::file_menu_after_separator},
        {&F::Settings1, "Settings1", "Settings", &F::Settings1Click, Place::menu_bar},
        {&F::About1, "About1", "About", &F::About1Click, Place::menu_bar},
    };
    for (const Command& command : commands) {
        if (command.place == Place::file_menu_after_separator)
            File1->addSeparator();
        QAction* action = command.place == Place::menu_bar ? menuBar()->addAction(command.caption)
                                                           : File1->addAction(command.caption);
        action->setObjectName(command.name);
        action->setCheckable(command.checkable);
        connect(action, &QAction::triggered, this, guarded_handler(command.click));
        this->*command.action = action;
    }
}

void TForm1::build_client() {
    // The controls keep their places on a client of the designed size; a screen smaller than the
    // window shows it through a scrolling view, with the status line still along the bottom.
    auto* view = new QScrollArea(this);
    view->setObjectName("client_view");
    view->setFrameShape(QFrame::NoFrame);
    auto* client = new QWidget;
    client->setObjectName("Client");
    client->setFixedSize(main_client_size - QSize(0, status_line_height));
    view->setWidget(client);
    setCentralWidget(view);
    const std::map<Frame, QWidget*> frames = build_frames(client);
    build_entry_fields(frames.at(Frame::Panel1));
    for (std::size_t g = 0; g < grid_title_places.size(); ++g) {
        const auto& place = grid_title_places[g];
        auto* title = new QLabel(receiver_grids[g].title, frames.at(place.panel));
        title->setObjectName(place.name);
        title->setGeometry(place.geometry);
    }
    build_option_controls(frames);
    build_buttons(client);

    ProgressBar1 = new QProgressBar(client);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(progress_bar_geometry);
    ProgressBar1->setRange(0, 15);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
}

void TForm1::build_entry_fields(QWidget* panel) {
    QFont bold = font();
    bold.setBold(true);
    for (int entry = first_entry; entry <= last_entry; ++entry) {
        auto* field = new Masked_Edit(m_model, entry, panel);
        field->setObjectName(entry_layout(entry).field_name);
        field->setGeometry(entry_field_geometry(entry));
        MaskEdit[static_cast<std::size_t>(entry - first_entry)] = field;
        connect(field, &Masked_Edit::shown_changed, this, &TForm1::clear_marks);
        auto* number = new QLabel(QString::number(entry), panel);
        number->setObjectName(QStringLiteral("Label%1").arg(entry - 80));
        number->setFont(bold);
        number->setGeometry(entry_label_geometry(entry));
    }
}

void TForm1::build_option_controls(const std::map<Frame, QWidget*>& frames) {
    for (const auto& place : option_places()) {
        QWidget* parent = frames.at(place.parent);
        QWidget* widget;
        const int n = place.control.number;
        if (place.control.kind == Control_Ref::Kind::check_box) {
            auto* box = new Check_Box_Widget(m_model, n, parent);
            CheckBox[static_cast<std::size_t>(n - 1)] = box;
            widget = box;
        } else {
            auto* group = new Radio_Group_Widget(m_model, n, parent);
            RadioGroup[static_cast<std::size_t>(n - 1)] = group;
            widget = group;
        }
        widget->setGeometry(place.geometry);
    }
}

void TForm1::build_buttons(QWidget* client) {
    struct Button {
        QPushButton* TForm1::*button;
        const char* name;
        const char* caption;
        QRect geometry;
        void (TForm1::*click)();
    };
    using F = TForm1;
    const Button buttons[] = {
        {&F::Btn_Read_, "Btn_Read_", "Read SIM", {184, 8, 201, 33}, &F::Btn_Read_Click},
        {&F::Btn_Send_, "Btn_Send_", "Write SIM", {392, 8, 209, 33}, &F::Btn_Send_Click},
        {&F::Btn_Erase_, "Btn_Erase_", "Erase SIM", {608, 8, 201, 33}, &F::Btn_Erase_Click},
    };
    for (const Button& place : buttons) {
        auto* button = new QPushButton(place.caption, client);
        button->setObjectName(place.name);
        button->setGeometry(place.geometry);
        connect(button, &QPushButton::clicked, this, guarded_handler(place.click));
        this->*place.button = button;
    }
}

std::function<void()> TForm1::guarded_handler(void (TForm1::*handler)()) {
    return [this, handler] { guarded([this, handler] { (this->*handler)(); }); };
}

void TForm1::build_status_line() {
    // The window's own status bar follows the bottom edge and the width; nothing else moves.
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setFixedHeight(status_line_height);
    m_status_label = new QLabel(StatusBar1);
    m_status_label->setObjectName("StatusText");
    StatusBar1->addWidget(m_status_label, 1);
    m_port_reason_label = new QLabel(StatusBar1);
    m_port_reason_label->setObjectName("PortReason");
    StatusBar1->addWidget(m_port_reason_label, 3);
    setStatusBar(StatusBar1);
}

QString TForm1::status_text() const {
    return m_status_label->text();
}

void TForm1::set_status_text(const std::string& text) {
    m_status_label->setText(QString::fromStdString(text));
    m_status_label->setToolTip(QString());
}

QString TForm1::detail_text() const {
    return m_status_label->toolTip();
}

QString TForm1::port_reason_text() const {
    return m_port_reason_label->text();
}

void TForm1::show_port_reason(const std::string& reason) {
    // The first line is the cause; the advice after it stays in the tooltip with the whole text.
    const std::string first_line = reason.substr(0, reason.find('\n'));
    m_port_reason_label->setText(QString::fromStdString(first_line));
    m_port_reason_label->setToolTip(
        reason.empty() ? QString() : QString::fromStdString(error_box_text(reason)));
}

void TForm1::show_port_state() {
    // A port that failed to open (or none chosen) is told at once, in the words an operation
    // would give; nothing is told while the port works.
    const Port_Handle& port = m_services.state.port;
    const bool gone = port.line() && port.line()->gone();
    if (port.is_open() && !gone)
        show_port_reason({});
    else if (gone)
        show_port_reason(port.line()->gone_reason());
    else
        show_port_reason(port_not_open(Operation::read, port).reason);
}

void TForm1::show_outcome(const Operation_Outcome& outcome) {
    set_status_text(corvane::status_text(outcome));
    using Kind = Operation_Outcome::Kind;
    const bool for_the_port =
        outcome.kind == Kind::port_not_open || outcome.kind == Kind::device_gone;
    show_port_reason(for_the_port ? outcome.reason : std::string());
    // The reason rests on the status text, shown when the pointer does, worded as the command
    // line prints it.
    if (!outcome.reason.empty())
        m_status_label->setToolTip(QString::fromStdString(error_box_text(outcome.reason)));
}

void TForm1::set_button_enabled(Button button, bool enabled) {
    switch (button) {
    case Button::read:
        Btn_Read_->setEnabled(enabled);
        break;
    case Button::write:
        Btn_Send_->setEnabled(enabled);
        break;
    case Button::erase:
        Btn_Erase_->setEnabled(enabled);
        break;
    }
}

void TForm1::set_progress(int position) {
    ProgressBar1->setValue(position);
}

void TForm1::beep() {
    m_services.beeper.beep();
}

QSize TForm1::designed_size() const {
    // The window's layout gives the menu bar the height it needs at the window's width, which may
    // be more than it asks for alone.
    const int menu = std::max(menuBar()->sizeHint().height(),
                              menuBar()->heightForWidth(main_client_size.width()));
    return main_client_size + QSize(0, menu);
}

void TForm1::showEvent(QShowEvent* event) {
    // The first showing puts the window where it was designed to stand, as far as the screen
    // allows; later the operator's place and size stay.
    if (!event->spontaneous() && !m_placed) {
        m_placed = true;
        fit_onto_screen(*this, main_window_position, designed_size(),
                        style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    QMainWindow::showEvent(event);
}

bool TForm1::event(QEvent* event) {
    // Hovering the menu would otherwise blank the status line, which only the operations set.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

void TForm1::guarded(const std::function<void()>& handler) {
    run_guarded(m_services.errors, handler);
}

QString TForm1::file_dialog_folder() const {
    if (!m_last_folder.isEmpty())
        return m_last_folder;
    // An installed program's folder is no place for the user's files.
    if (program_folder_is_own(m_services.state.Exe_Dir))
        return QFile::decodeName(m_services.state.Exe_Dir.string().c_str());
    return QDir::homePath();
}

std::optional<QString> TForm1::choose_file(QFileDialog& dialog, QString& last_choice) {
    dialog.setDirectory(file_dialog_folder());
    // The operator's size stays, as far as the screen has room for it.
    if (screen())
        dialog.resize(dialog.size().boundedTo(screen()->availableGeometry().size()));
    // The name chosen last in this dialog is offered again, in the folder either dialog used last.
    if (!last_choice.isEmpty())
        dialog.selectFile(QFileInfo(last_choice).fileName());
    auto chosen = m_services.choose_file(dialog);
    if (chosen) {
        last_choice = *chosen;
        m_last_folder = QFileInfo(*chosen).absolutePath();
    }
    return chosen;
}

void TForm1::FormCreate() {
    m_services.state.Exe_Dir = m_services.exe_dir();
    Load_Settings(m_services.state.settings, m_services.state.Exe_Dir);
    // A value that cannot be used is told once; its default serves meanwhile.
    for (const std::string& problem : settings_problems(m_services.state.Exe_Dir))
        m_services.errors.show_error(problem);
    take_backup_option();
    Operation_View& view = *this;
    m_session =
        std::make_unique<Sim_Session>(m_services.state.port, m_services.state.settings, view);
    m_model.run_start_up_rules();
}

void TForm1::Timer2Timer() {
    Timer2.stop();
    if (!m_form2)
        return;
    m_form2->take_port_settings(m_services.state.settings);
    m_form2->ComboBox1Change();
}

void TForm1::Load1Click() {
    if (auto name = choose_file(*OpenDialog1, m_last_loaded))
        load_file(*name);
}

void TForm1::load_file(const QString& name) {
    m_last_loaded = name;
    m_last_folder = QFileInfo(name).absolutePath();
    guarded([&] {
        show_notice(load_config_file(m_model.record(), QFile::encodeName(name).toStdString()));
    });
}

void TForm1::Save1Click() {
    if (auto name = choose_file(*SaveDialog1, m_last_saved)) {
        show_notice(save_config_file(m_model.record(), QFile::encodeName(*name).toStdString()));
    }
}

void TForm1::show_notice(const std::optional<std::string>& notice) {
    if (notice)
        m_services.errors.show_error(*notice);
}

void TForm1::Settings1Click() {
    if (!m_form2)
        return;
    m_form2->show();
    m_form2->raise();
    m_form2->activateWindow();
}

void TForm1::About1Click() {
    Show_About();
}

void TForm1::run_operation(const std::function<Operation_Outcome()>& operation) {
    if (!m_session)
        return;
    // Pressed before the port's first opening: the port is opened now, so that the operation
    // talks to it or says why it cannot.
    if (Timer2.isActive())
        Timer2Timer();
    m_operation_running = true;
    clear_marks();
    guarded([&] {
        const Operation_Outcome outcome = operation();
        // An entry that cannot be sent is for the operator to mend in the fields: told in the
        // error box, as a rule's objection to a field is.
        if (outcome.kind == Operation_Outcome::Kind::refused)
            m_services.errors.show_error(outcome.reason);
    });
    m_operation_running = false;
    if (m_close_after_operation)
        close();
}

void TForm1::Btn_Read_Click() {
    run_operation([this] {
        const Operation_Outcome outcome = m_session->read(m_model.record());
        if (outcome.ok())
            back_up_read_sim();
        return outcome;
    });
}

void TForm1::Btn_Send_Click() {
    run_operation([this] { return change_sim(Sim_Job::write); });
}

void TForm1::Btn_Erase_Click() {
    run_operation([this] { return change_sim(Sim_Job::erase); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A running operation finishes first, with its status and beep; the window stays meanwhile.
    // A batch stops at the entry in hand.
    if (m_station && m_station->running()) {
        m_station->stop_click();
        m_close_after_operation = true;
        event->ignore();
        return;
    }
    if (m_operation_running) {
        m_close_after_operation = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    emit closed();
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/station_window.h"

#include "link/port_names.h"
#include "model/error.h"
#include "station/station.h"
#include "station/station_texts.h"
#include "station/station_units.h"
#include "ui/screen_fit.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace corvane {

namespace {

// Lets the operator set up a batch of SIMs, run it and follow it. start_click clears what the last
// run showed; run_batch then checks the inputs, builds the units, the log and the station, and
// stays in the station's run() until the batch ends. Meanwhile View turns the station's calls into
// queued calls on the window, which fill the tables, the next-step text and the event list.
// m_station is set just for the length of that run, and Start, Stop, closing and Program again
// test it to decide what to do.
constexpr QSize designed_size{640, 680};

QString text_of(const std::string& text) {
    return QString::fromStdString(text);
}

// Goes through the file name encoding of Qt, so that a path with non-ASCII letters names the same
// file here as in the file dialog.
std::filesystem::path path_of(const QLineEdit& edit) {
    return std::filesystem::path(QFile::encodeName(edit.text().trimmed()).toStdString());
}

// The order must match the header labels that build gives the two tables.
enum Column { name_column, state_column, detail_column, number_column };
enum Lane_Column { port_column, now_column, progress_column };

// Positions count from 0: position 0 reads as entry 81 and position 15 as entry 96.
QString progress_words(int position) {
    return QString("entry %1 of 81..96").arg(81 + position);
}

} // namespace

// These words are more than display text: selection_changed and program_again_click read the State
// cell back and compare it with the word for done. The cell must therefore be written through this
// function wherever a unit is to count as done.
QString unit_state_word(Unit_State state) {
    switch (state) {
    case Unit_State::waiting:
        return "waiting";
    case Unit_State::writing:
        return "writing";
    case Unit_State::verifying:
        return "verifying";
    case Unit_State::done:
        return "done";
    case Unit_State::failed:
        return "failed";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new state lacks its word.
    return {};
}

// The station's calls come from its lanes' threads: each becomes an event of the window's thread,
// carrying copies of what it shows. A call still on its way when the window is gone is dropped.
class Station_Window::View final : public Station_View {
public:
    explicit View(Station_Window& window) : m_window(&window) {}

    void unit_changed(std::size_t unit, Unit_State state, const std::string& detail) override {
        post([=](Station_Window& w) { w.show_state(unit, state, detail); });
    }
    void next_step(const std::string& port, const std::string& text) override {
        post([=](Station_Window& w) { w.show_next_step(port, text); });
    }
    void progress(const std::string& port, const std::string& operation, int position) override {
        post([=](Station_Window& w) { w.show_progress(port, operation, position); });
    }
    void sim_logged(const Log_Line& line) override {
        // The text is made here, on the caller's thread, so that only two strings travel to the
        // window and not the whole log line. The port is put in front of it only when several
        // ports are in use.
        const QString text = text_of(sim_event_text(line));
        const std::string port = line.port;
        post([=](Station_Window& w) {
            w.add_event(w.port_names().size() > 1 ? text_of(port) + ": " + text : text);
            // The SIM is done with: its progress would read as the next one's.
            w.clear_progress();
        });
    }
    void lane_stopped(const std::string& port, const std::string& reason) override {
        post([=](Station_Window& w) {
            // The reason goes to two places: the event list keeps it as history, while the
            // next-step text holds it in sight for this lane.
            w.add_event(text_of(port + ": " + reason));
            w.show_next_step(port, "This modem takes no more SIMs: " + reason);
        });
    }
    void batch_started(const Batch_Count& count, const std::optional<std::string>& next) override {
        post([=](Station_Window& w) {
            // Only a batch taken up again has something to report here. With 3 of 10 units done
            // and A7 next, the event reads "3 of 10 done before; next: A7".
            if (count.done > 0)
                w.add_event(text_of(std::to_string(count.done) + " of " +
                                    std::to_string(count.total) + " done before" +
                                    (next ? "; next: " + *next : std::string())));
            w.show_batch(count);
        });
    }
    void batch_changed(const Batch_Count& count) override {
        post([=](Station_Window& w) { w.show_batch(count); });
    }
    void unit_number(std::size_t unit, const std::string& number) override {
        post([=](Station_Window& w) { w.show_number(unit, number); });
    }

private:
    // Queued even if the caller is on the window's own thread, so a window method never runs
    // inside the station's call. Calls posted from one thread are delivered in the order they were
    // made, which keeps a lane's steps and states in sequence.
    template <class Call> void post(Call call) {
        Station_Window* window = m_window;
        QMetaObject::invokeMethod(
            window, [window, call] { call(*window); }, Qt::QueuedConnection);
    }

    QPointer<Station_Window> m_window;
};

Station_Window::Station_Window(Services services, const QWidget* near)
    : QDialog(nullptr, Qt::Window), m_services(std::move(services)), m_near(near) {
    setObjectName("station");
    setWindowTitle("Program a batch");
    setModal(false);
    // Comes first, since show_choices and set_running work on the widgets made here.
    build();
    if (m_services.choices)
        show_choices(m_services.choices());
    if (near)
        setWindowIcon(near->windowIcon());
    resize(designed_size);
    set_running(false);
}

Station_Window::~Station_Window() = default;

// Makes the widgets and connects them. What is put into m_inputs on the way is what set_running
// disables during a batch, so a new input has to be added there as well.
void Station_Window::build() {
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(name);
        return widget;
    };
    const auto browse_button = [&](QLineEdit* edit, const QString& title, const QString& filter,
                                   bool save) {
        auto* button = new QPushButton("Browse...", this);
        connect(button, &QPushButton::clicked, this,
                [=, this] { browse(*edit, title, filter, save); });
        m_inputs.push_back(button);
        return button;
    };
    const auto row = [](QWidget* first, QWidget* second) {
        auto* layout = new QHBoxLayout;
        layout->addWidget(first, 1);
        layout->addWidget(second);
        return layout;
    };

    m_from_fields = named(new QRadioButton("The main window's fields", this), "template_fields");
    m_from_file = named(new QRadioButton("A file:", this), "template_file_choice");
    m_from_fields->setChecked(true);
    m_template_path = named(new QLineEdit(this), "template_path");
    m_units_path = named(new QLineEdit(this), "units_path");
    m_log_path = named(new QLineEdit(this), "log_path");
    m_log_path->setPlaceholderText("beside the units file, named after it with -log.csv");
    m_ports = named(new QLineEdit(this), "ports");
    m_ports->setToolTip("One modem for each port; several ports are separated by commas");
    m_backup = named(new QCheckBox("Back up each SIM before writing it", this), "backup");

    auto* template_row = new QHBoxLayout;
    template_row->addWidget(m_from_fields);
    template_row->addWidget(m_from_file);
    template_row->addWidget(m_template_path, 1);
    template_row->addWidget(browse_button(m_template_path, "Template", "SIM Files (*.sim)", false));
    // textEdited comes only from the operator's typing, not from setText. Filling in the kept path
    // in show_choices therefore leaves the choice between fields and file as it was kept.
    connect(m_template_path, &QLineEdit::textEdited, this,
            [this] { m_from_file->setChecked(true); });

    auto* form = new QFormLayout;
    form->addRow("Template:", template_row);
    form->addRow("Units file:", row(m_units_path, browse_button(m_units_path, "Units file",
                                                                "Units (*.csv)", false)));
    form->addRow("Log:", row(m_log_path, browse_button(m_log_path, "Log", "Logs (*.csv)", true)));
    form->addRow("Ports:", m_ports);
    // The SIMs' options share a row: the window fits a screen of 480 lines.
    QBoxLayout* sim_options = pin_row();
    sim_options->addStretch(1);
    sim_options->addWidget(m_backup);
    form->addRow("Batch PIN:", sim_options);
    m_inputs.insert(m_inputs.end(), {m_from_fields, m_from_file, m_template_path, m_units_path,
                                     m_log_path, m_ports, m_backup});

    m_start = named(new QPushButton("Start", this), "start");
    // Enter in any of the boxes starts the batch.
    m_start->setDefault(true);
    m_stop = named(new QPushButton("Stop", this), "stop");
    connect(m_start, &QPushButton::clicked, this, &Station_Window::start_click);
    connect(m_stop, &QPushButton::clicked, this, &Station_Window::stop_click);
    // Start is disabled with the inputs. Stop stays out of the list because set_running switches
    // it the opposite way.
    m_inputs.push_back(m_start);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    add_label_buttons(*buttons);

    m_next_step = named(new QLabel(this), "next_step");
    QFont large = m_next_step->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    m_next_step->setFont(large);
    m_next_step->setWordWrap(true);
    // Holds room for two lines of the large font even while the label is empty.
    m_next_step->setMinimumHeight(m_next_step->fontMetrics().height() * 2);
    m_progress_text = named(new QLabel(this), "progress_text");
    m_progress = named(new QProgressBar(this), "progress");
    // Value 0 is the empty bar. show_progress sets the position plus one, so position 0 already
    // shows one sixteenth and position 15 fills it.
    m_progress->setRange(0, 16);
    m_progress->setTextVisible(false);

    m_units = named(new QTableWidget(0, 4, this), "units");
    m_units->setHorizontalHeaderLabels({"Unit", "State", "SIM (ICCID) or reason", "Number"});
    m_units->horizontalHeader()->setSectionResizeMode(detail_column, QHeaderView::Stretch);
    m_units->verticalHeader()->hide();
    m_units->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_units->setSelectionMode(QAbstractItemView::SingleSelection);
    m_units->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_again = named(new QPushButton("Program again", this), "program_again");
    m_again->setToolTip("Program the selected unit onto its next SIM, although it is done");
    m_again->setEnabled(false);
    connect(m_again, &QPushButton::clicked, this, &Station_Window::program_again_click);
    connect(m_units, &QTableWidget::itemSelectionChanged, this, &Station_Window::selection_changed);
    // A second way to the same handler as the button. Both start disabled, and selection_changed
    // switches them together.
    auto* again_action = new QAction("Program again", m_units);
    connect(again_action, &QAction::triggered, this, &Station_Window::program_again_click);
    m_units->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_units->addAction(again_action);
    again_action->setEnabled(false);
    m_events = named(new QListWidget(this), "events");
    m_events->setSelectionMode(QAbstractItemView::NoSelection);
    // A reason is read whole, over as many lines as it needs.
    m_events->setWordWrap(true);
    m_events->setTextElideMode(Qt::ElideNone);
    m_lanes = named(new QTableWidget(0, 3, this), "lanes");
    m_lanes->setHorizontalHeaderLabels({"Port", "Now", "SIM in hand"});
    m_lanes->horizontalHeader()->setSectionResizeMode(now_column, QHeaderView::Stretch);
    m_lanes->verticalHeader()->hide();
    m_lanes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lanes->setSelectionMode(QAbstractItemView::NoSelection);
    // On a small screen the lists give up room before anything else does; each still shows a row.
    for (QAbstractScrollArea* list :
         {static_cast<QAbstractScrollArea*>(m_units), static_cast<QAbstractScrollArea*>(m_lanes),
          static_cast<QAbstractScrollArea*>(m_events)})
        list->setMinimumHeight(list->fontMetrics().height() * 3);
    m_batch = named(new QLabel(this), "batch");
    m_log_in_use = named(new QLabel(this), "log_in_use");
    m_log_in_use->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_next_step);
    layout->addWidget(m_progress_text);
    layout->addWidget(m_progress);
    layout->addWidget(m_batch);
    // The lanes, units and events take stretch 1, 2 and 3, so the height is shared among them in
    // about that proportion, while the rows above keep the height they need.
    layout->addWidget(m_lanes, 1);
    auto* units_row = new QHBoxLayout;
    units_row->addWidget(m_units, 1);
    auto* units_buttons = new QVBoxLayout;
    units_buttons->addWidget(m_again);
    units_buttons->addStretch(1);
    units_row->addLayout(units_buttons);
    layout->addLayout(units_row, 2);
    layout->addWidget(m_events, 3);
    layout->addWidget(m_log_in_use);
}

void Station_Window::show_choices(const Station_Choices& choices) {
    (choices.from_template_file ? m_from_file : m_from_fields)->setChecked(true);
    m_template_path->setText(text_of(choices.template_file));
    m_units_path->setText(text_of(choices.units_file));
    m_log_path->setText(text_of(choices.log_file));
    m_ports->setText(text_of(choices.ports));
    m_backup->setChecked(choices.backup);
}

Station_Choices Station_Window::choices() const {
    const auto text = [](const QLineEdit& edit) { return edit.text().trimmed().toStdString(); };
    // The values are given by position and must follow the member order of Station_Choices. The
    // batch PIN is not among them, so it is not handed to keep_choices.
    return {m_from_file->isChecked(), text(*m_template_path), text(*m_units_path),
            text(*m_log_path),        text(*m_ports),         m_backup->isChecked()};
}

void Station_Window::showEvent(QShowEvent* event) {
    // Only an empty box is filled from the port settings; ports that were kept or typed stay.
    if (m_ports->text().isEmpty())
        m_ports->setText(text_of(port_name_from_text(m_services.settings().Port_Number)));
    QDialog::showEvent(event);
    // Centred at the first showing only, so a window that is shown again is not moved away from
    // where the operator put it.
    if (!m_placed) {
        m_placed = true;
        centre_on_screen(*this, m_near);
    }
}

// Closed by any way (Escape too), not minimised: the PIN is forgotten.
void Station_Window::hideEvent(QHideEvent* event) {
    // A spontaneous hide comes from the window system, as when minimising; one that the program
    // causes by hide() or close() is not spontaneous.
    if (!event->spontaneous())
        forget_pin();
    QDialog::hideEvent(event);
}

void Station_Window::browse(QLineEdit& path, const QString& title, const QString& filter,
                            bool save) {
    QFileDialog dialog(this, title, path.text(), filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // When saving, the file mode is left alone, so that a log that does not exist yet can be
    // named.
    if (!save)
        dialog.setFileMode(QFileDialog::ExistingFile);
    if (auto name = m_services.choose_file(dialog)) {
        path.setText(*name);
        // setText emits no textEdited, so the choice of the file, which typing a path makes by
        // signal, is made here by hand.
        if (&path == m_template_path)
            m_from_file->setChecked(true);
    }
}

// The ports in the order typed, which is also the row order of the lanes table. "COM3,,COM4" gives
// two names. View and show_progress ask for the count during a batch as well; the box is disabled
// then, so the answer still fits the running lanes.
std::vector<std::string> Station_Window::port_names() const {
    std::vector<std::string> names;
    for (const QString& text : m_ports->text().split(',', Qt::SkipEmptyParts)) {
        const std::string name = port_name_from_text(text.trimmed().toStdString());
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

void Station_Window::set_running(bool running) {
    for (QWidget* input : m_inputs)
        input->setEnabled(!running);
    enable_pin_off();
    m_stop->setEnabled(running);
}

void Station_Window::add_event(const QString& text) {
    m_events->addItem(text);
    m_events->scrollToBottom();
}

void Station_Window::show_state(std::size_t unit, Unit_State state, const std::string& detail) {
    // A unit's index is its row, because run_batch fills the table in the order of the units. It
    // also fills every cell of a row, so below rowCount the item pointers are not null.
    const int row = static_cast<int>(unit);
    if (row >= m_units->rowCount())
        return;
    m_units->item(row, state_column)->setText(unit_state_word(state));
    m_units->item(row, detail_column)->setText(text_of(detail));
    // A unit on its way to another SIM has not that SIM's number yet, and no longer the last one's.
    if (state != Unit_State::done)
        m_units->item(row, number_column)->setText({});
}

void Station_Window::show_lane(const std::string& port, const QString& now,
                               const QString& progress) {
    // The row is found by its text, so the station must report a lane under the same name that
    // port_names gave it. A name that is not in the table changes nothing.
    for (int row = 0; row < m_lanes->rowCount(); ++row)
        if (m_lanes->item(row, port_column)->text() == text_of(port)) {
            m_lanes->item(row, now_column)->setText(now);
            m_lanes->item(row, progress_column)->setText(progress);
        }
}

void Station_Window::show_batch(const Batch_Count& count) {
    m_batch->setText(text_of(batch_count_text(count)));
}

void Station_Window::show_number(std::size_t unit, const std::string& number) {
    const int row = static_cast<int>(unit);
    if (row < m_units->rowCount())
        m_units->item(row, number_column)->setText(text_of(number));
}

// Runs on a change of selection, but a change of a cell's text raises no such signal. That is why
// program_again_click and run_batch call it themselves after states have changed.
void Station_Window::selection_changed() {
    const auto rows = m_units->selectionModel()->selectedRows();
    const bool done = rows.size() == 1 && m_units->item(rows.front().row(), state_column)->text() ==
                                              unit_state_word(Unit_State::done);
    m_again->setEnabled(done);
    for (QAction* action : m_units->actions()) // the context menu's Program again
        action->setEnabled(done);
}

void Station_Window::program_again_click() {
    const auto rows = m_units->selectionModel()->selectedRows();
    // Tested again although the button is enabled only for a done unit: during a batch the state
    // of the selected row can change while the selection, and so the button, stays as it was.
    if (rows.size() != 1 || m_units->item(rows.front().row(), state_column)->text() !=
                                unit_state_word(Unit_State::done))
        return;
    const int row = rows.front().row();
    const std::string name = m_units->item(row, name_column)->text().toStdString();
    // A running station takes the request at once. Without one, the name waits in m_again_next for
    // the next start, and the new text in the State cell, no longer the word for done, keeps a
    // second click from asking twice.
    if (m_station) {
        m_station->program_again(name);
    } else {
        m_again_next.insert(name);
        m_units->item(row, state_column)->setText("again at the next start");
    }
    add_event(text_of("Unit " + name + " goes onto its next SIM again"));
    selection_changed();
}

void Station_Window::show_next_step(const std::string& port, const std::string& text) {
    // The empty progress text clears the lane's last entry, which belonged to the step before.
    show_lane(port, text_of(text), {});
    m_steps[port] = text;
    QStringList lines;
    // With a single lane the step stands alone; with two, each has its own line, such as "COM3:
    // ..." above "COM4: ...".
    for (const auto& [lane, step] : m_steps)
        lines << (m_steps.size() > 1 ? text_of(lane + ": " + step) : text_of(step));
    m_next_step->setText(lines.join('\n'));
}

void Station_Window::show_progress(const std::string& port, const std::string& operation,
                                   int position) {
    // All lanes share this one text and bar, which show whichever lane reported last; hence the
    // port in front when there are several. Position 4 reads "entry 85 of 81..96" and sets the bar
    // to 5 of 16. The lanes table keeps each lane's own progress.
    const std::string lane = port_names().size() > 1 ? port + ": " : std::string();
    m_progress_text->setText(text_of(lane + operation + "  ") + progress_words(position));
    m_progress->setValue(position + 1);
    show_lane(port, text_of(operation), progress_words(position));
}

void Station_Window::clear_progress() {
    m_progress_text->clear();
    m_progress->setValue(0);
}

void Station_Window::start_click() {
    if (m_station)
        return;
    // Cleared before the checks in run_batch, so that the reasons for a refusal stand alone in the
    // list.
    m_events->clear();
    m_steps.clear();
    m_next_step->clear();
    clear_progress();
    run_batch();
}

// Runs one batch from the checks to its summary. Each refusal returns before release_port and
// set_running(true), so it has neither a port to take back nor inputs to enable again.
void Station_Window::run_batch() {
    const auto refuse = [this](const QStringList& problems) {
        for (const QString& problem : problems)
            add_event(problem);
        m_next_step->setText("Nothing was sent: correct the batch and start again");
    };
    // The path counts only while the file is chosen; a path left in the box does not matter when
    // the template comes from the fields.
    if (m_from_file->isChecked() && m_template_path->text().trimmed().isEmpty())
        return refuse({"Choose the template file."});
    if (m_units_path->text().trimmed().isEmpty())
        return refuse({"Choose the units file."});
    const std::vector<std::string> ports = port_names();
    if (ports.empty())
        return refuse({"Name the port of at least one modem."});
    if (const auto problem = pin_problem())
        return refuse({*problem});
    // Kept before the units are looked at: a batch refused for its units file starts from the
    // same choices once the file is mended.
    if (m_services.keep_choices) {
        // A failure to keep the choices is only reported, and the batch goes on.
        try {
            m_services.keep_choices(choices());
        } catch (const Error& e) {
            add_event(
                text_of(std::string("These choices are not kept for the next batch: ") + e.what()));
        }
    }

    const Station_Template source = m_from_file->isChecked()
                                        ? template_file(path_of(*m_template_path))
                                        : template_texts("the fields", m_services.field_texts());
    Station_Units units = build_station_units(source, path_of(*m_units_path));
    // All problems are listed together, so the operator can mend the units file in one go.
    if (!units.problems.empty()) {
        QStringList problems;
        for (const std::string& problem : units.problems)
            problems << text_of(problem);
        return refuse(problems);
    }
    // The rows must exist before setItem can place anything in them. The names are read here,
    // before the units are moved into the station further down.
    m_units->setRowCount(static_cast<int>(units.units.size()));
    for (std::size_t i = 0; i < units.units.size(); ++i) {
        const int row = static_cast<int>(i);
        m_units->setItem(row, name_column, new QTableWidgetItem(text_of(units.units[i]->name)));
        m_units->setItem(row, state_column,
                         new QTableWidgetItem(unit_state_word(Unit_State::waiting)));
        m_units->setItem(row, detail_column, new QTableWidgetItem);
        m_units->setItem(row, number_column, new QTableWidgetItem);
    }
    m_lanes->setRowCount(static_cast<int>(ports.size()));
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const int row = static_cast<int>(i);
        m_lanes->setItem(row, port_column, new QTableWidgetItem(text_of(ports[i])));
        m_lanes->setItem(row, now_column, new QTableWidgetItem);
        m_lanes->setItem(row, progress_column, new QTableWidgetItem);
    }

    // An optional lets the log be opened inside the try block and still live until the station is
    // done with it. It is opened after the units have passed, so a refused units file opens no
    // log.
    std::optional<Station_Log> log;
    const std::filesystem::path log_path = m_log_path->text().trimmed().isEmpty()
                                               ? default_log_path(path_of(*m_units_path))
                                               : path_of(*m_log_path);
    try {
        log.emplace(log_path);
    } catch (const Error& e) {
        return refuse({text_of(e.what())});
    }
    m_log_in_use->setText("Log: " + QFile::decodeName(log_path.string().c_str()));

    Station_Settings settings;
    settings.ports = ports;
    settings.port_settings = m_services.settings();
    settings.backup = m_backup->isChecked();
    take_pin(settings);
    // Log, view and station are locals in this order, so the station is destroyed first and the
    // log and view it was given outlive it.
    View view(*this);
    Station station(std::move(units), *log, view, m_services.ports, std::move(settings));
    // The exchange empties the set, so a request counts for one start only. Since this comes after
    // the last refusal, a refused start leaves the waiting requests in place for the next one.
    for (const std::string& name : std::exchange(m_again_next, {}))
        if (!station.program_again(name))
            add_event(text_of("Unit " + name + " is no longer in the units file"));
    m_services.release_port();
    // The station is a local of this call, so the pointer is valid only until the call ends and is
    // cleared below once run() has returned.
    m_station = &station;
    set_running(true);
    const Station_Summary summary = station.run();
    // What the lanes showed last is still on its way.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // Cleared only after the posted calls have been delivered, and before close() at the end,
    // which closeEvent would otherwise refuse.
    m_station = nullptr;
    set_running(false);
    selection_changed();
    m_services.take_port_back();

    const std::string ending = summary_text(summary);
    add_event(text_of(ending));
    // This must follow the delivery of the lanes' last calls, or a late step or progress would be
    // written over the ending.
    m_steps.clear();
    clear_progress();
    m_next_step->setText(summary.every_unit_done ? "Every unit is programmed"
                                                 : text_of("Stopped: " + ending));
    emit batch_ended();
    // Set when the operator tried to close the window during the batch. With m_station null again,
    // closeEvent now lets the close through.
    if (m_close_after_batch)
        close();
}

// Only asks for the stop. The clean-up is done in run_batch once the station's run() returns, so
// the inputs stay disabled until then.
void Station_Window::stop_click() {
    if (m_station)
        m_station->request_stop();
}

void Station_Window::closeEvent(QCloseEvent* event) {
    // A running batch stops first: the lanes finish the entry in hand and log it.
    if (m_station) {
        m_close_after_batch = true;
        m_station->request_stop();
        // The station is still in use by run_batch further up the call stack, so the window stays
        // open and run_batch closes it when the batch has ended.
        event->ignore();
        return;
    }
    // Reset so that a window shown again does not close itself after its next batch.
    m_close_after_batch = false;
    QDialog::closeEvent(event);
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
// The station window's labels: one for each unit its log has done, saved as a PDF or printed,
// whenever the installer asks, during a batch too.
#include "ui/station_window.h"

#include "model/error.h"
#include "station/station_labels.h"
#include "station/unit_labels.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#ifdef CORVANE_PRINTING
#include <QPrintDialog>
#include <QPrinter>
#endif

namespace corvane {

namespace {

// Blanks around a typed name are dropped, so " units.csv " names units.csv, and a field of blanks
// alone gives an empty path. encodeName puts the name in the 8-bit form Qt uses for file names on
// the platform.
std::filesystem::path path_of(const QString& text) {
    return std::filesystem::path(QFile::encodeName(text.trimmed()).toStdString());
}

} // namespace

void Station_Window::add_label_buttons(QBoxLayout& buttons) {
    auto* save = new QPushButton("Save labels...", this);
    save->setObjectName("save_labels");
    save->setToolTip("A PDF with a label for each unit the log has done");
    connect(save, &QPushButton::clicked, this, &Station_Window::save_labels_click);
    // Places 0 and 1 put the label buttons ahead of whatever the row already holds, saving before
    // printing.
    buttons.insertWidget(0, save);
#ifdef CORVANE_PRINTING
    auto* print = new QPushButton("Print labels...", this);
    print->setObjectName("print_labels");
    print->setToolTip("A label for each unit the log has done, one a page");
    connect(print, &QPushButton::clicked, this, &Station_Window::print_labels_click);
    buttons.insertWidget(1, print);
#endif
}

// An empty result means the reason is already among the events, so callers return without adding
// one. The log is read afresh at each call, which is how units done since the last click get their
// labels.
std::vector<Unit_Label> Station_Window::logged_labels() {
    if (m_log_path->text().trimmed().isEmpty() && m_units_path->text().trimmed().isEmpty()) {
        add_event("Labels: choose the units file or the log first.");
        return {};
    }
    // The log the batch takes: the one named, or the units file's.
    const std::filesystem::path log = m_log_path->text().trimmed().isEmpty()
                                          ? default_log_path(path_of(m_units_path->text()))
                                          : path_of(m_log_path->text());
    // Only a corvane::Error becomes an event here; another exception would pass on to the caller.
    try {
        std::vector<Unit_Label> labels = read_log_labels(log);
        if (labels.empty())
            add_event(
                QString::fromStdString("Labels: " + log.string() + " has no unit logged ok yet."));
        return labels;
    } catch (const Error& e) {
        add_event(QString::fromStdString(std::string("Labels: ") + e.what()));
        return {};
    }
}

void Station_Window::save_labels_click() {
    // Read before the dialog opens: with nothing to save no name is asked for, and units logged
    // while the dialog is open are not in this PDF.
    const std::vector<Unit_Label> labels = logged_labels();
    if (labels.empty())
        return;
    QFileDialog dialog(this, "Save labels", QString(), "PDF files (*.pdf)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets one: "labels" becomes "labels.pdf".
    dialog.setDefaultSuffix("pdf");
    const std::optional<QString> file = m_services.choose_file(dialog);
    if (!file)
        return;
    try {
        // path_of trims the name just as the event's text does, so the event names the file
        // written.
        write_labels(path_of(*file), labels, Label_Size{});
        add_event(QString("%1 labels saved in %2").arg(labels.size()).arg(file->trimmed()));
    } catch (const Error& e) {
        add_event(QString::fromStdString(std::string("Labels not saved: ") + e.what()));
    }
}

// The header declares this method in every build, so it is defined without CORVANE_PRINTING too
// and then does nothing.
void Station_Window::print_labels_click() {
#ifdef CORVANE_PRINTING
    const std::vector<Unit_Label> labels = logged_labels();
    if (labels.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The label is the page: its edges are the printer's to keep, not a margin's.
    printer.setFullPage(true);
    // The dialog writes the installer's choices into the printer it points to, so the printer is
    // declared first and outlives it.
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle("Print labels");
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Failure comes back as false here, where write_labels is caught throwing an Error.
    if (paint_labels(printer, labels, Label_Size{}))
        add_event(QString("%1 labels sent to %2").arg(labels.size()).arg(printer.printerName()));
    else
        add_event("Labels not printed: the printer could not be used.");
#endif
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/comparison_window.h"

#include "ui/screen_fit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Shows the differences as a summary line above a list, in a window that does not block the main
// one. The window is built once and can be filled again: show_differences replaces its content
// and, if it was hidden, places it beside the main window.
constexpr QSize designed_size{460, 360};
// Narrower than this, the list's lines are cut where an entry's texts begin.
constexpr int narrowest = 320;
constexpr int gap = 8;

} // namespace

// Built without a parent, so no other widget deletes it and its creator has to.
Comparison_Window::Comparison_Window(const QWidget& beside)
    : QDialog(nullptr, Qt::Window), m_beside(beside) {
    setObjectName("comparison");
    setWindowTitle("Compare with SIM");
    setModal(false);
    m_summary = new QLabel(this);
    m_summary->setObjectName("comparison_summary");
    m_list = new QListWidget(this);
    m_list->setObjectName("differences");
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setWordWrap(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its click arrives as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    setWindowIcon(beside.windowIcon());
    resize(designed_size);
}

void Comparison_Window::show_differences(const std::string& summary,
                                         const std::vector<std::string>& lines) {
    m_summary->setText(QString::fromStdString(summary));
    m_list->clear();
    for (const std::string& line : lines)
        m_list->addItem(QString::fromStdString(line));
    // A window already open keeps the place and size the operator gave it; only its content
    // changes.
    if (!isVisible()) {
        // Beside the main window, where it hides none of the fields it names.
        resize(designed_size);
        place_beside(*this, m_beside, gap, narrowest);
        show();
    }
    // Brings an open window to the front too, where it may have been covered.
    raise();
}

// Reads the texts back from the list itself, in the order shown.
std::vector<std::string> Comparison_Window::lines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < m_list->count(); ++i)
        lines.push_back(m_list->item(i)->text().toStdString());
    return lines;
}

} // namespace corvane

#include "ui/comparison_window.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

Comparison_Window::Comparison_Window(QWidget* parent) : QDialog(parent) {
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
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(460, 360);
}

void Comparison_Window::show_differences(const std::string& summary,
                                         const std::vector<std::string>& lines) {
    m_summary->setText(QString::fromStdString(summary));
    m_list->clear();
    for (const std::string& line : lines)
        m_list->addItem(QString::fromStdString(line));
    if (!isVisible()) {
        // Beside the main window, where it hides none of the fields it names, as far as the
        // screen reaches.
        if (QWidget* window = parentWidget()) {
            QPoint place = window->frameGeometry().topRight() + QPoint(8, 0);
            if (QScreen* screen = window->screen())
                place.setX(std::min(place.x(), screen->availableGeometry().right() - width()));
            move(place);
        }
        show();
    }
    raise();
}

std::vector<std::string> Comparison_Window::lines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < m_list->count(); ++i)
        lines.push_back(m_list->item(i)->text().toStdString());
    return lines;
}

} // namespace corvane

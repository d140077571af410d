#include "ui/comparison_window.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

Comparison_Window::Comparison_Window(QWidget* parent) : QDialog(parent) {
    setObjectName("Comparison1");
    setWindowTitle("Compare with SIM");
    setModal(false);
    summary_ = new QLabel(this);
    summary_->setObjectName("Comparison_Summary1");
    list_ = new QListWidget(this);
    list_->setObjectName("Differences1");
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setWordWrap(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(460, 360);
}

void Comparison_Window::show_differences(const std::string& summary,
                                         const std::vector<std::string>& lines) {
    summary_->setText(QString::fromStdString(summary));
    list_->clear();
    for (const std::string& line : lines)
        list_->addItem(QString::fromStdString(line));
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
    for (int i = 0; i < list_->count(); ++i)
        lines.push_back(list_->item(i)->text().toStdString());
    return lines;
}

} // namespace corvane

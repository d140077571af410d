// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace corvane {

// The About box: a fixed, modal box with the program's name, version and picture.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows a new About box modally and returns once it has been closed and destroyed.
void Show_About();

} // namespace corvane

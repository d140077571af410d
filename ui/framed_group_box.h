// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>

namespace corvane {

// A group box drawn as the windows were designed: an etched frame whose top line runs through
// the middle of the caption, so that the contents may begin just below the caption's text.
class Framed_Group_Box : public QGroupBox {
    Q_OBJECT
public:
    explicit Framed_Group_Box(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/framed_group_box.h"

#include <QPainter>
#include <QStyle>

namespace corvane {

// Draws a group box by hand: a dark and a light rectangle one pixel apart give the etched frame,
// then the caption is painted over its top line.
Framed_Group_Box::Framed_Group_Box(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent) {}

void Framed_Group_Box::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(palette().color(QPalette::Dark));
    // An outline covers one pixel more than its rectangle's width: in a box 100 wide, dark spans
    // columns 0 to 98 and light 1 to 99.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));

    if (title().isEmpty())
        return;
    const QRect caption(8, 0, std::min(metrics.horizontalAdvance(title()) + 2, width() - 10),
                        metrics.height());
    // Blanks the frame line behind the caption, so this must follow both rectangles and precede
    // the text.
    painter.fillRect(caption, palette().brush(QPalette::Window));
    style()->drawItemText(&painter, caption.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          palette(), isEnabled(), title(), QPalette::WindowText);
}

} // namespace corvane

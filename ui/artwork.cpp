// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace corvane {

namespace {

// Draws the program's pictures with QPainter: the window icon in several sizes and the fixed
// picture of the About box. Both use draw_sim_card, which takes its measures from the rectangle it
// is given, so one routine serves a card 9 pixels wide and one 26 pixels wide.
const QColor unit_blue(31, 59, 115);
const QColor chip_gold(222, 178, 64);

// A SIM card with its cut corner and contact chip, filling `card`.
void draw_sim_card(QPainter& p, const QRectF& card) {
    // Taken from the width for both directions, so the corner is cut at 45 degrees.
    const qreal cut = card.width() * 0.28;
    QPainterPath outline;
    outline.moveTo(card.left(), card.top());
    outline.lineTo(card.right() - cut, card.top());
    outline.lineTo(card.right(), card.top() + cut);
    outline.lineTo(card.right(), card.bottom());
    outline.lineTo(card.left(), card.bottom());
    outline.closeSubpath();
    // The line grows with the card but never gets thinner than 1: a width of 26 gives 1.625, and 9
    // gives 1.
    p.setPen(QPen(QColor(60, 60, 60), std::max(1.0, card.width() / 16)));
    p.setBrush(QColor(250, 250, 245));
    p.drawPath(outline);

    const QRectF chip(card.left() + card.width() * 0.2, card.top() + card.height() * 0.38,
                      card.width() * 0.55, card.height() * 0.42);
    p.setPen(QPen(QColor(150, 110, 20), std::max(1.0, card.width() / 20)));
    p.setBrush(chip_gold);
    p.drawRoundedRect(chip, chip.width() / 8, chip.width() / 8);
    // The chip's contact lines would blur on a tiny card. The 16 pixel icon has a card 8.96 wide
    // and goes without; at 24 pixels it is 13.44 wide and gets them.
    if (card.width() >= 12) {
        p.drawLine(QPointF(chip.left(), chip.center().y()),
                   QPointF(chip.right(), chip.center().y()));
        p.drawLine(QPointF(chip.center().x(), chip.top()),
                   QPointF(chip.center().x(), chip.bottom()));
    }
}

} // namespace

QImage program_icon_image(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners outside the rounded square are never
    // painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(unit_blue);
    // Half a pixel in from each edge, which keeps the shape inside the image.
    p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s / 6, s / 6);
    draw_sim_card(p, QRectF(s * 0.22, s * 0.14, s * 0.56, s * 0.72));
    // the unit's alarm lamp
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 40, 40));
    p.drawEllipse(QPointF(s * 0.82, s * 0.82), s * 0.11, s * 0.11);
    return image;
}

QIcon program_icon() {
    QIcon icon;
    // Each size is drawn afresh instead of scaled, so that the small ones keep clear lines.
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(program_icon_image(size)));
    return icon;
}

QImage about_picture() {
    QImage image(94, 62, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 62);
    sky.setColorAt(0, QColor(120, 170, 230));
    sky.setColorAt(1, QColor(225, 238, 250));
    // Covers the whole image, which is why no fill is needed before.
    p.fillRect(image.rect(), sky);

    // the alarm unit with its aerial and the radio waves it sends
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.drawLine(QPointF(22, 20), QPointF(22, 6));
    p.setPen(QPen(QColor(255, 255, 255), 1.4));
    p.setBrush(Qt::NoBrush);
    for (int r : {5, 9, 13}) {
        // Qt counts angles in sixteenths of a degree, anticlockwise from the right: this arc runs
        // from 20 to 70 degrees, the next from 110 to 160, both around the aerial's tip at (22,
        // 6).
        p.drawArc(QRectF(22 - r, 6 - r, 2 * r, 2 * r), 20 * 16, 50 * 16);
        p.drawArc(QRectF(22 - r, 6 - r, 2 * r, 2 * r), 110 * 16, 50 * 16);
    }
    p.setPen(QPen(QColor(20, 30, 60), 1));
    p.setBrush(unit_blue);
    p.drawRoundedRect(QRectF(8, 20, 40, 36), 4, 4);
    p.setBrush(QColor(230, 40, 40));
    p.drawEllipse(QPointF(16, 28), 3, 3);
    p.setBrush(QColor(60, 200, 90));
    p.drawEllipse(QPointF(25, 28), 3, 3);
    p.setPen(QPen(QColor(200, 210, 230), 1));
    for (int y : {38, 43, 48})
        p.drawLine(QPointF(14, y), QPointF(42, y));

    // the SIM card the unit reads its settings from
    p.save();
    // The card's rectangle is centred on the origin, so it turns about its own middle, which lands
    // at (66, 30). A negative angle turns it anticlockwise.
    p.translate(66, 30);
    p.rotate(-12);
    draw_sim_card(p, QRectF(-13, -17, 26, 34));
    p.restore();
    return image;
}

} // namespace corvane

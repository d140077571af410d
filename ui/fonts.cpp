// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fonts.h"

#include <QStringList>

namespace corvane {

namespace {

QFont pixel_font(const QStringList& families, int pixel_size) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixel_size);
    return font;
}

} // namespace

QFont form_font() {
    return form_font(11);
}

QFont form_font(int pixel_size) {
    QFont font = pixel_font(QStringList{"Liberation Sans", "Arimo", "DejaVu Sans"}, pixel_size);
    font.setStyleHint(QFont::SansSerif);
    // At the same height this face runs about 7 % wider than the one the captions were sized
    // for; closer letters make every caption fit its control as designed.
    font.setLetterSpacing(QFont::PercentageSpacing, 93);
    return font;
}

QFont field_font() {
    QFont font = pixel_font(QStringList{"Liberation Mono", "Cousine", "DejaVu Sans Mono"}, 11);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont product_name_font() {
    QFont font = pixel_font(QStringList{"Comic Neue", "Comic Sans MS"}, 24);
    font.setStyleHint(QFont::Cursive);
    font.setBold(true);
    // Comic Neue runs a few pixels wider than the box the name was sized for.
    font.setLetterSpacing(QFont::PercentageSpacing, 98);
    return font;
}

} // namespace corvane

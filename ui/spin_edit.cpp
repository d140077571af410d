// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spin_edit.h"

#include "model/integer_text.h"

#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

std::optional<std::int32_t> whole_number(const QString& text) {
    return parse_integer(text.toStdString());
}

} // namespace

Spin_Edit::Spin_Edit(int minimum, int maximum, QWidget* parent) : QSpinBox(parent) {
    setRange(minimum, maximum);
    setSingleStep(1);
}

int Spin_Edit::text_value() const {
    return whole_number(lineEdit()->text()).value_or(minimum());
}

QValidator::State Spin_Edit::validate(QString& input, int&) const {
    for (QChar c : input)
        if (!c.isDigit() && c != '-' && c != '+' && c != ' ')
            return QValidator::Invalid;
    const auto number = whole_number(input);
    return number && *number >= minimum() && *number <= maximum() ? QValidator::Acceptable
                                                                  : QValidator::Intermediate;
}

void Spin_Edit::fixup(QString& input) const {
    if (const auto number = whole_number(input))
        input = QString::number(std::clamp<std::int32_t>(*number, minimum(), maximum()));
}

void Spin_Edit::focusOutEvent(QFocusEvent* event) {
    // The spin box would put its last value back over a text that is no number.
    if (!whole_number(lineEdit()->text())) {
        lineEdit()->event(event);
        QWidget::focusOutEvent(event);
        return;
    }
    QSpinBox::focusOutEvent(event);
}

std::int64_t rounded_seconds(std::int32_t milliseconds) {
    // nearbyint rounds to even in the default rounding mode, which no code here changes.
    return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(milliseconds) / 1000.0));
}

} // namespace corvane

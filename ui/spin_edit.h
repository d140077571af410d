// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSpinBox>

#include <cstdint>

namespace corvane {

// A whole number with up and down arrows. Its value is what its text holds, and the minimum when
// the text is no whole number; a typed value outside the range is brought into it when the field
// loses the focus, while a text that is no number stays as typed.
class Spin_Edit : public QSpinBox {
    Q_OBJECT
public:
    Spin_Edit(int minimum, int maximum, QWidget* parent);

    int text_value() const;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The seconds a timeout in milliseconds shows as: the nearest whole number, a half going to the
// even neighbour.
std::int64_t rounded_seconds(std::int32_t milliseconds);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/check_box_widget.h"

#include "model/main_form_model.h"

namespace corvane {

// Ties a check box to the model's box: on_view_change runs mirror(), which copies the state in,
// and a click goes out through nextCheckState.
Check_Box_Widget::Check_Box_Widget(Main_Form_Model& model, int number, QWidget* parent)
    : QCheckBox(QString::fromStdString(model.check_box(number).caption()), parent), m_model(&model),
      m_number(number) {
    setObjectName(QStringLiteral("CheckBox%1").arg(number));
    box().on_view_change = [this] { mirror(); };
    mirror();
}

Check_Box_Widget::~Check_Box_Widget() {
    unbind();
}

void Check_Box_Widget::unbind() {
    // The callback holds `this`, so it must go before the widget does; a second call does nothing.
    if (m_model)
        box().on_view_change = nullptr;
    m_model = nullptr;
}

Check_Box& Check_Box_Widget::box() const {
    return m_model->check_box(m_number);
}

void Check_Box_Widget::mirror() {
    // Keeps setChecked from sending toggled signals for a change the model made.
    const QSignalBlocker quiet(this);
    setChecked(box().checked());
    setEnabled(box().enabled());
    setHidden(!box().visible());
}

void Check_Box_Widget::nextCheckState() {
    if (m_model)
        m_model->click_check_box(m_number);
}

} // namespace corvane

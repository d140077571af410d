// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/radio_group_widget.h"

#include "model/main_form_model.h"

#include <QFontMetrics>
#include <QKeyEvent>

namespace corvane {

// Shows one radio group of the main form's model and turns clicks and arrow keys into selections
// on it. An item never sets its own check mark: it calls select_radio_item, and the marks change
// in mirror, which the group's on_view_change runs to copy selection, enabled and visible state
// into the widgets. unbind cuts that link in both directions, after which input selects nothing.
class Radio_Group_Widget::Item : public QRadioButton {
public:
    Item(const QString& caption, Radio_Group_Widget& owner, int index)
        : QRadioButton(caption, &owner), m_owner(owner), m_index(index) {
        // The model alone decides which item is selected.
        setAutoExclusive(false);
    }

protected:
    // Qt calls this on a click, where the base class would toggle the mark. Leaving setChecked out
    // keeps the mark as it is until mirror sets it.
    void nextCheckState() override {
        if (m_owner.m_model)
            m_owner.m_model->select_radio_item(m_owner.m_number, m_index);
    }

    // The arrow keys select the neighbouring item, as a click on it would.
    void keyPressEvent(QKeyEvent* event) override {
        int step = 0;
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Left)
            step = -1;
        else if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Right)
            step = 1;
        // With three items, Down on index 2 gives 3 and Up on index 0 gives -1; both fall through
        // to the base class, so the selection does not wrap round.
        const int next = m_index + step;
        if (step == 0 || next < 0 || next >= m_owner.item_count()) {
            QRadioButton::keyPressEvent(event);
            return;
        }
        event->accept();
        m_owner.item(next)->setFocus(Qt::OtherFocusReason);
        if (m_owner.m_model)
            m_owner.m_model->select_radio_item(m_owner.m_number, next);
    }

private:
    Radio_Group_Widget& m_owner;
    int m_index;
};

Radio_Group_Widget::Radio_Group_Widget(Main_Form_Model& model, int number, QWidget* parent)
    : Framed_Group_Box(QString::fromStdString(model.radio_group(number).caption()), parent),
      m_model(&model), m_number(number) {
    setObjectName(QStringLiteral("RadioGroup%1").arg(number));
    const auto& captions = group().items();
    for (std::size_t i = 0; i < captions.size(); ++i) {
        auto* item = new Item(QString::fromStdString(captions[i]), *this, static_cast<int>(i));
        item->setObjectName(QStringLiteral("RadioGroup%1_Item%2").arg(number).arg(i));
        m_items.push_back(item);
    }
    group().on_view_change = [this] { mirror(); };
    mirror();
}

Radio_Group_Widget::~Radio_Group_Widget() {
    unbind();
}

// The callback captures this widget, so it is removed before the widget goes. group() goes through
// m_model, which is why the pointer is cleared last; a second call does nothing.
void Radio_Group_Widget::unbind() {
    if (m_model)
        group().on_view_change = nullptr;
    m_model = nullptr;
}

Radio_Group& Radio_Group_Widget::group() const {
    return m_model->radio_group(m_number);
}

void Radio_Group_Widget::mirror() {
    for (int i = 0; i < item_count(); ++i) {
        // Keeps setChecked from emitting toggled signals for a change that came from the model.
        const QSignalBlocker quiet(item(i));
        item(i)->setChecked(i == group().item_index());
    }
    setEnabled(group().enabled());
    setHidden(!group().visible());
}

void Radio_Group_Widget::resizeEvent(QResizeEvent* event) {
    Framed_Group_Box::resizeEvent(event);
    arrange_items();
}

// The items share the height below the caption evenly, one column, as the design's groups
// arrange them; what the division leaves over is split above and below.
void Radio_Group_Widget::arrange_items() {
    if (m_items.empty())
        return;
    const int text_height = QFontMetrics(font()).height();
    const int count = item_count();
    // For height 100, text height 15 and three items, 80 pixels are free: each item gets 26, and
    // half of the 2 left over puts the first at 17, the next at 43 and 69.
    const int free_height = height() - text_height - 5;
    const int item_height = std::max(free_height / count, 1);
    const int top = text_height + 1 + (free_height % count) / 2;
    for (int i = 0; i < count; ++i)
        item(i)->setGeometry(8, top + i * item_height, std::max(width() - 10, 1), item_height);
}

} // namespace corvane

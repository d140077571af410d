#include "ui/radio_group_widget.h"

#include "model/main_form_model.h"

#include <QFontMetrics>
#include <QKeyEvent>

namespace corvane {

class Radio_Group_Widget::Item : public QRadioButton {
public:
    Item(const QString& caption, Radio_Group_Widget& owner, int index)
        : QRadioButton(caption, &owner), owner_(owner), index_(index) {
        // The model alone decides which item is selected.
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override {
        if (owner_.model_)
            owner_.model_->select_radio_item(owner_.number_, index_);
    }

    // The arrow keys select the neighbouring item, as a click on it would.
    void keyPressEvent(QKeyEvent* event) override {
        int step = 0;
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Left)
            step = -1;
        else if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Right)
            step = 1;
        const int next = index_ + step;
        if (step == 0 || next < 0 || next >= owner_.item_count()) {
            QRadioButton::keyPressEvent(event);
            return;
        }
        event->accept();
        owner_.item(next)->setFocus(Qt::OtherFocusReason);
        if (owner_.model_)
            owner_.model_->select_radio_item(owner_.number_, next);
    }

private:
    Radio_Group_Widget& owner_;
    int index_;
};

Radio_Group_Widget::Radio_Group_Widget(Main_Form_Model& model, int number, QWidget* parent)
    : Framed_Group_Box(QString::fromStdString(model.radio_group(number).caption()), parent),
      model_(&model), number_(number) {
    setObjectName(QStringLiteral("RadioGroup%1").arg(number));
    const auto& captions = group().items();
    for (std::size_t i = 0; i < captions.size(); ++i) {
        auto* item = new Item(QString::fromStdString(captions[i]), *this, static_cast<int>(i));
        item->setObjectName(QStringLiteral("RadioGroup%1_Item%2").arg(number).arg(i));
        items_.push_back(item);
    }
    group().on_view_change = [this] { mirror(); };
    mirror();
}

Radio_Group_Widget::~Radio_Group_Widget() {
    unbind();
}

void Radio_Group_Widget::unbind() {
    if (model_)
        group().on_view_change = nullptr;
    model_ = nullptr;
}

Radio_Group& Radio_Group_Widget::group() const {
    return model_->radio_group(number_);
}

void Radio_Group_Widget::mirror() {
    for (int i = 0; i < item_count(); ++i) {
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
    if (items_.empty())
        return;
    const int text_height = QFontMetrics(font()).height();
    const int count = item_count();
    const int free_height = height() - text_height - 5;
    const int item_height = std::max(free_height / count, 1);
    const int top = text_height + 1 + (free_height % count) / 2;
    for (int i = 0; i < count; ++i)
        item(i)->setGeometry(8, top + i * item_height, std::max(width() - 10, 1), item_height);
}

} // namespace corvane

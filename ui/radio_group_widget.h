// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/framed_group_box.h"

#include <QRadioButton>

#include <vector>

namespace corvane {

class Main_Form_Model;
class Radio_Group;

// RadioGroup<n> of the main window: a framed group of items in one column. It shows the model's
// group (selected item, enabled, visible) and hands a click on an item to the model; the items
// never check themselves.
class Radio_Group_Widget : public Framed_Group_Box {
    Q_OBJECT
public:
    Radio_Group_Widget(Main_Form_Model& model, int number, QWidget* parent);
    ~Radio_Group_Widget() override;

    int number() const { return m_number; }
    QRadioButton* item(int index) const { return m_items.at(static_cast<std::size_t>(index)); }
    int item_count() const { return static_cast<int>(m_items.size()); }
    void unbind();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Item;
    Radio_Group& group() const;
    void mirror();
    void arrange_items();

    Main_Form_Model* m_model;
    int m_number;
    std::vector<QRadioButton*> m_items;
};

} // namespace corvane

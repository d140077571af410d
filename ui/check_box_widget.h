// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>

namespace corvane {

class Main_Form_Model;
class Check_Box;

// CheckBox<n> of the main window. It shows the model's box (state, enabled, visible) and hands the
// operator's click to the model, which decides whether the state changes; the widget never
// toggles itself.
class Check_Box_Widget : public QCheckBox {
    Q_OBJECT
public:
    Check_Box_Widget(Main_Form_Model& model, int number, QWidget* parent);
    ~Check_Box_Widget() override;

    int number() const { return m_number; }
    void unbind();

protected:
    void nextCheckState() override;

private:
    Check_Box& box() const;
    void mirror();

    Main_Form_Model* m_model;
    int m_number;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

#include <functional>

namespace corvane {

// An editable combo box whose change signal means the operator: picking an item or typing that
// changes the text raises operator_changed, a setting from the program raises nothing. Typed text
// is completed to the first item that begins with it, letter case ignored, with the completed
// part selected so that the next key replaces it. A picked item shows its beginning, where a
// port's name is, however long it is.
class Operator_Combo_Box : public QComboBox {
    Q_OBJECT
public:
    explicit Operator_Combo_Box(QWidget* parent);

    QString text() const { return currentText(); }
    void set_text(const QString& text);
    // Runs `change` on the items (replacing them, say) while the text and the cursor in it stay as
    // they are, and no change is reported.
    void keep_text_while(const std::function<void()>& change);
    void showPopup() override;

signals:
    void operator_changed();
    // The list is about to open: the moment to bring its items up to date.
    void popup_opening();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The open list keeps the window's colours whatever colour marks the closed box.
    void changeEvent(QEvent* event) override;

private:
    void typed();
    void picked();
    void report_if_changed();

    QString m_last_text;
    bool m_completing = false;
};

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace corvane {

class Main_Form_Model;
class Masked_Field;

// The entry field of one SIM phonebook entry. What it shows is the model's field: keys that
// would edit the text go to the model (typing overwrites the place under the cursor, deleting
// leaves unfilled places) and the widget shows what the model then holds. The model refuses and
// beeps for anything but a digit.
class Masked_Edit : public QLineEdit {
    Q_OBJECT
public:
    Masked_Edit(Main_Form_Model& model, int entry, QWidget* parent);
    ~Masked_Edit() override;

    int entry() const { return m_entry; }
    // Stops mirroring; for a window whose model goes before its widgets.
    void unbind();

    // A field marked as differing from the SIM shows a tinted background and the SIM's text as
    // its tooltip; the window takes the mark away again.
    void set_marked(bool marked, const QString& tooltip = {});
    bool marked() const { return m_marked; }

signals:
    // What the field shows has changed, through the operator or the program.
    void shown_changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Masked_Field& field() const;
    void mirror();
    void type_text(const QString& text);
    void delete_places(int first, int count, int cursor_after);
    bool delete_selection();

    Main_Form_Model* m_model;
    int m_entry;
    bool m_marked = false;
};

// The bytes of an entry as the field shows them, one character per place.
QString shown_characters(const std::string& bytes);

} // namespace corvane

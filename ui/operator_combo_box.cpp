// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operator_combo_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace corvane {

Operator_Combo_Box::Operator_Combo_Box(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // completion is done here, after the typed key and before the report
    setDuplicatesEnabled(true);
    connect(lineEdit(), &QLineEdit::textEdited, this, &Operator_Combo_Box::typed);
    connect(this, &QComboBox::activated, this, &Operator_Combo_Box::picked);
}

void Operator_Combo_Box::set_text(const QString& text) {
    const QSignalBlocker quiet(this);
    const QSignalBlocker quiet_edit(lineEdit());
    setCurrentIndex(findText(text, Qt::MatchExactly));
    setEditText(text);
    lineEdit()->setCursorPosition(0); // a long text shows its beginning, where the port's name is
    m_last_text = text;
}

void Operator_Combo_Box::keep_text_while(const std::function<void()>& change) {
    QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    const int selection_start = edit->selectionStart();
    const int selection_length = edit->selectionLength();
    {
        const QSignalBlocker quiet(this);
        const QSignalBlocker quiet_edit(edit);
        change();
        setCurrentIndex(findText(text, Qt::MatchExactly));
        setEditText(text);
    }
    if (selection_start >= 0)
        edit->setSelection(selection_start, selection_length);
    else
        edit->setCursorPosition(cursor);
}

void Operator_Combo_Box::showPopup() {
    emit popup_opening();
    QComboBox::showPopup();
}

void Operator_Combo_Box::typed() {
    // Only a typed character completes: deleting must be able to shorten the text.
    QLineEdit* edit = lineEdit();
    const QString typed_part = edit->text().left(edit->cursorPosition());
    if (m_completing && !typed_part.isEmpty()) {
        for (int i = 0; i < count(); ++i) {
            const QString item = itemText(i);
            if (!item.startsWith(typed_part, Qt::CaseInsensitive))
                continue;
            const QSignalBlocker quiet(edit);
            edit->setText(item);
            edit->setSelection(item.size(), -(item.size() - typed_part.size()));
            break;
        }
    }
    report_if_changed();
}

void Operator_Combo_Box::picked() {
    lineEdit()->setCursorPosition(0);
    report_if_changed();
}

void Operator_Combo_Box::report_if_changed() {
    if (currentText() == m_last_text)
        return;
    m_last_text = currentText();
    emit operator_changed();
}

void Operator_Combo_Box::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    // The box hands its palette to the list's frame; the list is drawn as the window is. Every
    // role is set, so that none comes from the box.
    const QPalette window = parentWidget() ? parentWidget()->palette() : QApplication::palette();
    QPalette normal = window;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            normal.setBrush(QPalette::ColorGroup(group), QPalette::ColorRole(role),
                            window.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role)));
    QAbstractItemView* list = view();
    if (QWidget* frame = list->parentWidget())
        frame->setPalette(normal);
    list->setPalette(normal);
}

void Operator_Combo_Box::keyPressEvent(QKeyEvent* event) {
    // Enter would make the box pick the item that matches the text without regard to case and
    // change the text silently; here it does nothing, as in the rest of the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    m_completing = !event->text().isEmpty() && event->text().front().isPrint();
    QComboBox::keyPressEvent(event);
    m_completing = false;
}

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/masked_edit.h"

#include "model/main_form_model.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStringDecoder>

#include <algorithm>

namespace corvane {

QString shown_characters(const std::string& bytes) {
    // The fields were designed with a Cyrillic character set: a byte above 127 that comes from a
    // file or a phone shows as the letter of that code page. Each byte stays one place.
    QStringDecoder cyrillic("windows-1251");
    if (!cyrillic.isValid())
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString shown = cyrillic.decode(QByteArrayView(bytes.data(), bytes.size()));
    if (shown.size() != static_cast<qsizetype>(bytes.size()))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return shown;
}

Masked_Edit::Masked_Edit(Main_Form_Model& model, int entry, QWidget* parent)
    : QLineEdit(parent), m_model(&model), m_entry(entry) {
    setFont(field_font());
    // Both would change the text behind the model's back.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    field().on_shown_changed = [this] { mirror(); };
    mirror();
}

Masked_Edit::~Masked_Edit() {
    unbind();
}

void Masked_Edit::unbind() {
    if (m_model)
        field().on_shown_changed = nullptr;
    m_model = nullptr;
}

Masked_Field& Masked_Edit::field() const {
    return m_model->record().field(m_entry);
}

void Masked_Edit::mirror() {
    const QString shown = shown_characters(field().shown_text());
    if (shown == text())
        return;
    {
        // The line edit's own signals would tell of the text as if the operator had typed it.
        const QSignalBlocker quiet(this);
        const int cursor = cursorPosition();
        setText(shown);
        setCursorPosition(std::min(cursor, static_cast<int>(shown.size())));
    }
    emit shown_changed();
}

void Masked_Edit::set_marked(bool marked, const QString& tooltip) {
    m_marked = marked;
    QPalette tinted; // a palette that sets no colour gives the field back its inherited one
    if (marked)
        tinted.setColor(QPalette::Base, QColor(255, 200, 200));
    setPalette(tinted);
    setToolTip(marked ? tooltip : QString());
}

void Masked_Edit::type_text(const QString& typed) {
    for (QChar c : typed) {
        if (!m_model)
            return;
        const char key = c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7f';
        const bool digit = key >= '0' && key <= '9';
        int place = cursorPosition();
        std::size_t selected = 0;
        // A refused key leaves a selection as it was; a digit replaces it in one change.
        if (digit && hasSelectedText()) {
            place = selectionStart();
            selected = static_cast<std::size_t>(selectedText().size());
            deselect();
        }
        const bool takes = digit && place < static_cast<int>(field().place_count());
        m_model->type_into(m_entry, static_cast<std::size_t>(place), key, selected);
        if (!takes)
            return;
        setCursorPosition(place + 1);
    }
}

void Masked_Edit::delete_places(int first, int count, int cursor_after) {
    if (!m_model || count <= 0)
        return;
    m_model->delete_in(m_entry, static_cast<std::size_t>(first), static_cast<std::size_t>(count));
    deselect();
    setCursorPosition(cursor_after);
}

bool Masked_Edit::delete_selection() {
    if (!hasSelectedText())
        return false;
    const int first = selectionStart();
    delete_places(first, static_cast<int>(selectedText().size()), first);
    return true;
}

void Masked_Edit::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (event->matches(QKeySequence::Cut)) {
        if (hasSelectedText()) {
            copy();
            delete_selection();
        }
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        type_text(QApplication::clipboard()->text());
        return;
    }
    if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
        if (!delete_selection() && cursorPosition() > 0)
            delete_places(cursorPosition() - 1, 1, cursorPosition() - 1);
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        if (!delete_selection())
            delete_places(cursorPosition(), 1, cursorPosition());
        return;
    }
    // Editing that the places do not know (undo, word and line deletion) is not offered.
    for (auto editing :
         {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::DeleteEndOfWord,
          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine,
          QKeySequence::DeleteCompleteLine, QKeySequence::Backspace, QKeySequence::Delete}) {
        if (event->matches(editing))
            return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.front().isPrint()) {
        type_text(text);
        return;
    }
    QLineEdit::keyPressEvent(event); // moving the cursor, selecting, copying
    // Any editing the line edit still does on its own is taken back: the model holds the text.
    if (m_model)
        mirror();
}

void Masked_Edit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection of X11 straight into the line edit.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        if (QApplication::clipboard()->supportsSelection()) {
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            type_text(QApplication::clipboard()->text(QClipboard::Selection));
        }
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void Masked_Edit::inputMethodEvent(QInputMethodEvent* event) {
    event->accept();
    if (!event->commitString().isEmpty())
        type_text(event->commitString());
}

} // namespace corvane

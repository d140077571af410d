// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/error_box.h"

#include "ui/masked_edit.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace corvane {

// Shows an error message in a modal critical box titled from the program's file name, passing the
// text through error_box_text and then display_text, and sounds the system beep.
QString error_box_title(const QString& program_file) {
    const QString name = QFileInfo(program_file).completeBaseName();
    if (name.isEmpty())
        return name;
    // The guard above keeps front() off an empty string; CORVANE.bin becomes Corvane.
    return name.front() + name.mid(1).toLower();
}

QString display_text(const std::string& bytes) {
    const QString text = QString::fromUtf8(bytes);
    // Decoding puts U+FFFD where bytes are not valid UTF-8, so finding one sends the whole text to
    // shown_characters instead.
    if (!text.contains(QChar::ReplacementCharacter))
        return text;
    return shown_characters(bytes);
}

void show_error_box(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, error_box_title(QCoreApplication::applicationFilePath()),
                    display_text(error_box_text(message)), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName("ErrorBox");
    box.exec();
}

void System_Beeper::beep() {
    QApplication::beep();
}

} // namespace corvane

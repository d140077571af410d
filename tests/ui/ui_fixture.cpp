// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui/ui_fixture.h"

#include <QMessageBox>

#include <fstream>

// Gives the window tests their settings file, a window on a chosen screen, lookups of the settings
// dialog's controls, and ways to click and to answer modal windows. A modal window runs its own
// loop and blocks the code that opened it, so a Modal_Handler has to exist before the action that
// opens one. Its handler can pass the window to close_message_box, which returns what the box
// showed.
void Program_Folder::write_settings(const std::string& port_number, const std::string& more) const {
    std::ofstream ini(file("Corvane_Programmer.ini"), std::ios::binary);
    ini << "[Settings]\r\nPort_Number=" << port_number << "\r\n" << more;
}

Shown_Window::Shown_Window(const QString& screen_name) {
    // A window is on the screen that holds its place.
    if (!screen_name.isEmpty())
        form.move(test_screen(screen_name)->geometry().topLeft());
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
}

QScreen* test_screen(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    // ADD_FAILURE marks the test failed but does not return, so the primary screen is handed back
    // for callers that use the pointer at once.
    ADD_FAILURE() << "no test screen " << name.toStdString();
    return QGuiApplication::primaryScreen();
}

corvane::Operator_Combo_Box* port_box(const corvane::TForm2& dialog) {
    return control<corvane::Operator_Combo_Box>(dialog, "ComboBox1");
}
corvane::Operator_Combo_Box* baud_box(const corvane::TForm2& dialog) {
    return control<corvane::Operator_Combo_Box>(dialog, "ComboBox11");
}
corvane::Operator_Combo_Box* parity_box(const corvane::TForm2& dialog) {
    return control<corvane::Operator_Combo_Box>(dialog, "ComboBox3");
}
corvane::Spin_Edit* timeout_field(const corvane::TForm2& dialog) {
    return control<corvane::Spin_Edit>(dialog, "SpinEdit5");
}
QPushButton* ok_button(const corvane::TForm2& dialog) {
    return control<QPushButton>(dialog, "Btn_OK_");
}

void click_button(QAbstractButton* button) {
    // Six pixels from the left edge at half height: a button 20 high is clicked at (6, 10).
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

Modal_Handler::Modal_Handler(std::function<void(QWidget*)> handle) : m_handle(std::move(handle)) {
    m_poll.setInterval(5);
    QObject::connect(&m_poll, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped before the handler runs: a handler that processes events would otherwise let the
        // timer call it again for the same window.
        m_poll.stop();
        m_handled = true;
        m_handle(modal);
    });
    m_poll.start();
}

Shown_Message close_message_box(QWidget* modal) {
    Shown_Message shown;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) {
        ADD_FAILURE() << "the modal window is no message box";
        modal->close();
        return shown;
    }
    // Read before the click, which closes the box.
    shown = {box->windowTitle(), box->text(), box->icon() == QMessageBox::Critical};
    box->button(QMessageBox::Ok)->click();
    return shown;
}

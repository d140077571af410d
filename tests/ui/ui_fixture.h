// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/error.h"
#include "tests/support/recording_sink.h"
#include "ui/check_box_widget.h"
#include "ui/main_window.h"
#include "ui/masked_edit.h"
#include "ui/operator_combo_box.h"
#include "ui/program_state.h"
#include "ui/radio_group_widget.h"
#include "ui/settings_dialog.h"
#include "ui/spin_edit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using corvane::test_support::Recording_Sink;

// A folder of its own that stands for the program's folder.
struct Program_Folder {
    QTemporaryDir dir;

    std::filesystem::path path() const {
        return std::filesystem::path(dir.path().toStdString()) / "";
    }
    std::filesystem::path file(const std::string& name) const { return path() / name; }
    void write_settings(const std::string& port_number, const std::string& more = {}) const;
};

// The main window as start-up leaves it, without the settings dialog, on screen: the large one
// of the test screens, or the one named.
struct Shown_Window {
    Program_Folder folder;
    Recording_Sink sink;
    corvane::Program_State state;
    std::function<std::optional<QString>(QFileDialog&)> chooser;
    corvane::TForm1 form{{state, sink, sink, [this] { return folder.path(); },
                          [this](QFileDialog& dialog) {
                              return chooser ? chooser(dialog) : std::optional<QString>();
                          }}};

    explicit Shown_Window(const QString& screen_name = {});
};

// The test screen of that name ("large", "small"); the test fails when there is none.
QScreen* test_screen(const QString& name);

// A control of a window by its object name (the described name); the test fails when there is none.
template <class Control> Control* control(const QObject& window, const QString& name) {
    auto* found = window.findChild<Control*>(name);
    EXPECT_NE(found, nullptr) << "no " << name.toStdString();
    return found;
}
inline QAction* command(const QObject& window, const QString& name) {
    return control<QAction>(window, name);
}
inline corvane::Masked_Edit* mask_edit(const QObject& window, int entry) {
    return control<corvane::Masked_Edit>(window, QStringLiteral("MaskEdit%1").arg(entry - 80));
}
inline corvane::Check_Box_Widget* check_box(const QObject& window, int n) {
    return control<corvane::Check_Box_Widget>(window, QStringLiteral("CheckBox%1").arg(n));
}
inline corvane::Radio_Group_Widget* radio_group(const QObject& window, int n) {
    return control<corvane::Radio_Group_Widget>(window, QStringLiteral("RadioGroup%1").arg(n));
}

// The settings dialog's controls.
corvane::Operator_Combo_Box* port_box(const corvane::TForm2& dialog);   // ComboBox1
corvane::Operator_Combo_Box* baud_box(const corvane::TForm2& dialog);   // ComboBox11
corvane::Operator_Combo_Box* parity_box(const corvane::TForm2& dialog); // ComboBox3
corvane::Spin_Edit* timeout_field(const corvane::TForm2& dialog);       // SpinEdit5
QPushButton* ok_button(const corvane::TForm2& dialog);                  // Btn_OK_

// The operator's click on a check box or a radio item: on its indicator, which a layout never
// moves away from the left edge.
void click_button(QAbstractButton* button);

// Calls `handle` with the modal window that appears next (an error box, the About box, a file
// dialog), from inside that window's own loop; `handle` must close it.
class Modal_Handler {
public:
    explicit Modal_Handler(std::function<void(QWidget*)> handle);
    bool handled() const { return m_handled; }

private:
    QTimer m_poll;
    std::function<void(QWidget*)> m_handle;
    bool m_handled = false;
};

// The text and title of a message box, and a press of its OK button.
struct Shown_Message {
    QString title;
    QString text;
    bool error_icon = false;
};
Shown_Message close_message_box(QWidget* modal);

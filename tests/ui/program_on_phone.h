// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/program.h"
#include "phone/threaded_phone.h"
#include "tests/support/phonebooks.h"
#include "tests/ui/ui_fixture.h"

#include <QAction>
#include <QPushButton>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A phone that answers slowly enough for the operator to act during an operation.
inline corvane::Phone_Options slow_phone() {
    corvane::Phone_Options options;
    options.answer_delay = std::chrono::milliseconds(5);
    return options;
}

// A phonebook holding `numbers` from entry 81 on; an empty text leaves its entry unused.
inline corvane::Phonebook book_of(const std::vector<std::string>& numbers) {
    return corvane::test_support::phonebook_of(numbers, corvane::first_entry, true);
}

// The texts of the sixteen entry fields, 81 first.
inline std::vector<std::string> fields(corvane::TForm1& form) {
    std::vector<std::string> all;
    for (int n = corvane::first_entry; n <= corvane::last_entry; ++n)
        all.push_back(form.model().entry(n));
    return all;
}

// The program with its port open on the phone.
struct Program_On_Phone {
    corvane::Threaded_Phone phone;
    Program_Folder folder;
    Recording_Sink sink;
    std::unique_ptr<corvane::Program> program;

    explicit Program_On_Phone(corvane::Phonebook book = {},
                              corvane::Phone_Options options = slow_phone(),
                              const std::string& more_settings = {})
        : phone(options, std::move(book)) {
        folder.write_settings(phone.path(), more_settings);
        start();
    }

    // Starts the program (again, after program.reset()) with its port open on the phone.
    void start() {
        program = std::make_unique<corvane::Program>(
            corvane::Program::Options{[this] { return folder.path(); }, &sink, &sink});
        program->Form1().show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return program->state().port.is_open(); }, 60000));
    }

    corvane::TForm1& form() { return program->Form1(); }

    bool buttons_enabled() {
        return control<QPushButton>(form(), "Btn_Read_")->isEnabled() &&
               control<QPushButton>(form(), "Btn_Send_")->isEnabled() &&
               control<QPushButton>(form(), "Btn_Erase_")->isEnabled();
    }

    // Clicks `button`, or chooses the menu item `command`; `during` runs once the operation is
    // under way.
    void run(QPushButton* button, const std::function<void()>& during = {}) {
        run_operation([button] { QTest::mouseClick(button, Qt::LeftButton); }, during);
    }
    void run(QAction* command, const std::function<void()>& during = {}) {
        run_operation([command] { command->trigger(); }, during);
    }

private:
    void run_operation(const std::function<void()>& start, const std::function<void()>& during) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            EXPECT_FALSE(buttons_enabled()) << "the operation is running";
            if (during)
                during();
            ran = true;
        });
        start();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(buttons_enabled());
    }
};

#pragma once

#include "link/comm_functions.h"
#include "link/phonebook_operations.h"
#include "link/qt_event_pump.h"
#include "link/qt_phone_link.h"
#include "model/main_form_model.h"
#include "tests/link/pty_phone.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace corvane;

// Records what the window would show, in order.
struct Recording_View : Operation_View, Error_Sink, Beeper {
    std::vector<std::string> calls;
    std::vector<std::string> errors;
    std::string status;
    std::string detail;
    int progress = -1;
    int beeps = 0;
    std::function<void(int)> on_progress;

    void set_button_enabled(Button button, bool enabled) override {
        const char* names[] = {"read", "write", "erase"};
        calls.push_back(std::string(enabled ? "enable " : "disable ") +
                        names[static_cast<int>(button)]);
    }
    void set_status_text(const std::string& text) override {
        calls.push_back("status " + text);
        status = text;
    }
    void set_detail_text(const std::string& text) override { detail = text; }
    void set_progress(int position) override {
        progress = position;
        if (on_progress)
            on_progress(position);
    }
    void beep() override {
        calls.push_back("beep");
        ++beeps;
    }
    void show_error(const std::string& message) override { errors.push_back(message); }
};

// The program's side of one phonebook operation: the form model, the port on the phone's pty and
// the exchange on the Qt event loop, with a short answer limit.
struct Programmer {
    explicit Programmer(const Pty_Phone& phone, std::int32_t limit = 300) {
        settings.Timeout_for_command = limit;
        handle = Open_Port(phone.path(), "9600", "None");
        form.run_start_up_rules();
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> all;
        for (int n = first_entry; n <= last_entry; ++n)
            all.push_back(form.entry(n));
        return all;
    }

    Recording_View view;
    Main_Form_Model form{view, view};
    Port_Settings settings;
    Port_Handle handle;
    Qt_Phone_Link link{handle, settings};
    Qt_Event_Pump pump;
    Phonebook_Operations operations{link.exchange(), pump, form.record(), view};
};

inline Phonebook phonebook_of(const std::vector<std::string>& numbers, int first = 81) {
    Phonebook book;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        book.store(first + static_cast<int>(i), {numbers[i], 129, ""});
    return book;
}

inline std::vector<std::string> numbers_in(const Phonebook& book, int first = 81, int last = 96) {
    std::vector<std::string> numbers;
    for (int n = first; n <= last; ++n)
        numbers.push_back(book.find(n) ? book.find(n)->number : "<none>");
    return numbers;
}

enum class Op { read, write, erase };

inline const char* op_name(Op op) {
    return op == Op::read ? "read" : op == Op::write ? "write" : "erase";
}

inline void run_operation(Programmer& program, Op op) {
    switch (op) {
    case Op::read:
        program.operations.Read_SIM();
        break;
    case Op::write:
        program.operations.Write_SIM();
        break;
    case Op::erase:
        program.operations.Erase_SIM();
        break;
    }
}

// What an operation that handled its first `done` entries leaves: a read has set those fields
// from `read_values`, a write has stored those fields on the phone, an erase has deleted those
// locations; nothing else has changed.
inline void expect_first_entries_done(const Programmer& program, const Phonebook& book, Op op,
                                      int done, const std::vector<std::string>& fields_before,
                                      const std::vector<std::string>& phone_before,
                                      const std::vector<std::string>& read_values) {
    std::vector<std::string> fields = fields_before, phone = phone_before;
    for (int i = 0; i < done; ++i) {
        if (op == Op::read)
            fields[i] = read_values[i];
        if (op == Op::write)
            phone[i] = fields_before[i];
        if (op == Op::erase)
            phone[i] = "<none>";
    }
    EXPECT_EQ(program.entries(), fields);
    EXPECT_EQ(numbers_in(book), phone);
}

// The CPU time of the whole test program so far.
inline std::chrono::milliseconds cpu_time() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000 + t.tv_usec / 1000; };
    return std::chrono::milliseconds(ms(usage.ru_utime) + ms(usage.ru_stime));
}

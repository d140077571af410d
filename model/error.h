// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace corvane {

// An error that ends the chain of handlers back to the nearest catch point. Its message is the
// exact text the operator reads.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a caught error is shown: the error box in the window, a recorder in tests, standard
// error in the command-line program.
class Error_Sink {
public:
    virtual ~Error_Sink() = default;
    virtual void show_error(const std::string& message) = 0;
};

// The system's default sound, used when the operator types a refused key and when a phonebook
// operation ends.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

// A catch point: an operator action, a timer tick or a program assignment of an entry field's
// text. An error raised inside ends there, is shown, and the caller goes on normally.
void run_guarded(Error_Sink& sink, const std::function<void()>& action);

// The text of the error box: the message, with a full stop added when the message is not empty
// and its last character's code is above that of '.'.
std::string error_box_text(const std::string& message);

} // namespace corvane

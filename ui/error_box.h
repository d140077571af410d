// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/error.h"

#include <QString>

namespace corvane {

// The title of the error box: the program file's name without its extension, its first letter
// as it is and the rest in lower case.
QString error_box_title(const QString& program_file);

// Shows the error box (error icon, OK) for an error that ended a handler, and returns when the
// operator has closed it.
void show_error_box(const std::string& message);

// The error sink of the windows: every caught error goes to the error box.
class Error_Box : public Error_Sink {
public:
    void show_error(const std::string& message) override { show_error_box(message); }
};

// The system's default sound.
class System_Beeper : public Beeper {
public:
    void beep() override;
};

// A text from the program's own strings or from outside (a file, a phone) as a window shows it.
QString display_text(const std::string& bytes);

} // namespace corvane

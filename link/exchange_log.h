// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace corvane {

// Told what the AT exchange decided about the phone's answers, for a record of a session: a
// command that waited out its limit, and lines the exchange set aside because they belonged to an
// earlier command.
class Exchange_Log {
public:
    virtual ~Exchange_Log() = default;
    virtual void note(const std::string& text) = 0;
};

} // namespace corvane

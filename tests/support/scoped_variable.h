// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace corvane::test_support {

// An environment variable set, or with nullopt unset, for one scope; put back as it was at the end.
class Scoped_Variable {
public:
    Scoped_Variable(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        set(value);
    }
    ~Scoped_Variable() { set(m_old); }
    Scoped_Variable(const Scoped_Variable&) = delete;
    Scoped_Variable& operator=(const Scoped_Variable&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(m_name, value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace corvane::test_support

#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace corvane::test_support {

// An environment variable set, or with nullopt unset, for one scope; put back as it was at the end.
class Scoped_Variable {
public:
    Scoped_Variable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        set(value);
    }
    ~Scoped_Variable() { set(old_); }
    Scoped_Variable(const Scoped_Variable&) = delete;
    Scoped_Variable& operator=(const Scoped_Variable&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace corvane::test_support

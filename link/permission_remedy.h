#pragma once

#include <string>

namespace corvane {

// The usual remedy when this user may not open `device`: membership of the group that owns it.
// Empty when the device is missing or the user has the right.
std::string permission_remedy(const std::string& device);

} // namespace corvane

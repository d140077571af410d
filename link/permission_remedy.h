// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <sys/stat.h>

namespace corvane {

// The usual remedy when this user may not open `device`. Empty when the device is missing or the
// user has the right.
std::string permission_remedy(const std::string& device);

// The remedy for a device with this status, whose group is called `group_name` (empty when the
// group has no name): joining its group where the group may read and write it, and the group is
// not root's, whose rights no user is given that way; otherwise asking for the right.
std::string permission_remedy(const std::string& device, const struct stat& status,
                              const std::string& group_name);

} // namespace corvane

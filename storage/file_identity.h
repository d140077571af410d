// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <sys/types.h>

namespace corvane {

// What makes a file the one its users know, besides its bytes: its owner, group, mode bits and
// extended attributes (access control lists and security labels among them).
struct File_Identity {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0; // the permission, set-id and sticky bits
    std::map<std::string, std::string> attributes;

    friend bool operator==(const File_Identity&, const File_Identity&) = default;
};

// The identity of the file open at `fd`. A file system without extended attributes has none.
// Failures are std::system_error.
File_Identity identity_of(int fd);

// Gives the file open at `fd` the identity, as far as the user may: true when it then has it
// exactly, false when something could not be given (another owner or a group the user is not
// in, an attribute the user may not set).
bool take_identity(int fd, const File_Identity& identity);

} // namespace corvane

// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/file_identity.h"

#include "storage/posix_file.h"

#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace corvane {

namespace {

bool no_attributes_here(int error_number) {
    return error_number == ENOTSUP;
}

// Asks `call` for the size, then for the bytes, again while they grow in between.
template <class Call> std::string sized_read(Call call) {
    for (;;) {
        ssize_t size = call(nullptr, 0);
        if (size < 0)
            throw_system_error(errno);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        ssize_t got = call(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<std::size_t>(got));
            return bytes;
        }
        if (errno != ERANGE)
            throw_system_error(errno);
    }
}

std::vector<std::string> attribute_names(int fd) {
    std::string list;
    try {
        list = sized_read(
            [fd](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); });
    } catch (const std::system_error& e) {
        if (no_attributes_here(e.code().value()))
            return {};
        throw;
    }
    std::vector<std::string> names;
    for (std::size_t start = 0; start < list.size();) {
        std::size_t end = list.find('\0', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

} // namespace

File_Identity identity_of(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw_system_error(errno);
    File_Identity identity{status.st_uid, status.st_gid, status.st_mode & 07777, {}};
    for (const std::string& name : attribute_names(fd))
        identity.attributes[name] = sized_read([fd, &name](char* buffer, std::size_t size) {
            return ::fgetxattr(fd, name.c_str(), buffer, size);
        });
    return identity;
}

bool take_identity(int fd, const File_Identity& identity) {
    // The owner goes first, because changing it clears the set-id bits.
    if (::fchown(fd, identity.owner, identity.group) != 0 || ::fchmod(fd, identity.mode) != 0)
        return false;
    try {
        // What the new file got from its folder (a default access list, a label) and the old one
        // did not have goes; then every attribute of the old one is set.
        for (const std::string& name : attribute_names(fd))
            if (!identity.attributes.contains(name) && ::fremovexattr(fd, name.c_str()) != 0)
                return false;
        for (const auto& [name, value] : identity.attributes)
            if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
                return false;
        return identity_of(fd) == identity;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace corvane

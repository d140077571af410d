// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/file_replacement.h"

#include "storage/file_identity.h"
#include "storage/in_place_write.h"
#include "storage/posix_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace corvane {

namespace {

namespace fs = std::filesystem;

enum class Route {
    new_file,    // nothing there yet: a new file beside, renamed to the name
    replacement, // a new file beside with the old one's identity, renamed over it
    in_place,    // written into the existing file, a copy of its contents kept meanwhile
    not_a_file,  // a device or a FIFO: written as an open for writing would
};

struct Plan {
    fs::path target;
    Route route;
    std::optional<File_Identity> identity; // of the file to be replaced
};

Plan plan_for(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        if (errno != ENOENT)
            throw_system_error(errno);
        // A dangling symbolic link: creating through it makes its target, as an open would.
        struct stat link {};
        bool dangling = ::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
        return {file, dangling ? Route::not_a_file : Route::new_file, std::nullopt};
    }
    if (!S_ISREG(status.st_mode))
        return {file, Route::not_a_file, std::nullopt};
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(file.c_str(), nullptr), std::free);
    if (!real)
        throw_system_error(errno);
    // The right to write the file itself decides, as for a write in place; the probe changes
    // nothing.
    Open_File probe(::open(real.get(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (probe.fd() < 0)
        throw_system_error(errno);
    // Another link to the same file would keep the old contents after a rename.
    if (status.st_nlink > 1)
        return {real.get(), Route::in_place, std::nullopt};
    std::optional<File_Identity> identity;
    try {
        identity = identity_of(probe.fd());
    } catch (const std::system_error&) {
        // Attributes that cannot be read cannot be given to a new file either.
        return {real.get(), Route::in_place, std::nullopt};
    }
    return {real.get(), Route::replacement, std::move(identity)};
}

void write_to_device(const fs::path& target, std::string_view bytes, int attempts) {
    Open_File file = with_attempts(attempts, [&] {
        Open_File opened(::open(target.c_str(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                0666));
        if (opened.fd() < 0)
            throw_system_error(errno);
        return opened;
    });
    int flags = ::fcntl(file.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw_system_error(errno);
    write_all(file.fd(), bytes);
    file.close();
}

// Rename errors after which writing in place still keeps the file: a sticky folder that lets
// only a file's owner replace it, a file that is a mount point of its own.
bool rename_refused_for_this_file(int error_number) {
    return error_number == EPERM || error_number == EACCES || error_number == EBUSY ||
           error_number == EXDEV;
}

// Writes the bytes to a new file beside the target and renames it over the target. False when
// the new file cannot be made the same as the old one or cannot take its place, with nothing
// changed; the target is then to be written in place.
bool replace_by_rename(const Plan& plan, std::string_view bytes, int attempts) {
    // A new file gets the usual rights under the umask; a replacement stays private until it has
    // the old file's identity.
    const unsigned mode = plan.identity ? 0600 : 0666;
    New_File beside =
        with_attempts(attempts, [&] { return create_beside(plan.target, ".tmp", mode); });
    try {
        write_all(beside.file.fd(), bytes);
        if (plan.identity && !take_identity(beside.file.fd(), *plan.identity)) {
            ::unlink(beside.name.c_str());
            return false;
        }
        if (::fsync(beside.file.fd()) != 0)
            throw_system_error(errno);
        beside.file.close();
        if (::rename(beside.name.c_str(), plan.target.c_str()) != 0) {
            if (!plan.identity || !rename_refused_for_this_file(errno))
                throw_system_error(errno);
            ::unlink(beside.name.c_str());
            return false;
        }
    } catch (...) {
        ::unlink(beside.name.c_str());
        throw;
    }
    sync_folder_of(plan.target);
    return true;
}

} // namespace

void replace_file(const fs::path& file, std::string_view bytes, int open_attempts) {
    const File_Size_Signal_Ignored size_limit_is_an_error;
    const Plan plan = with_attempts(open_attempts, [&] { return plan_for(file); });
    switch (plan.route) {
    case Route::not_a_file:
        write_to_device(plan.target, bytes, open_attempts);
        return;
    case Route::new_file:
    case Route::replacement:
        if (replace_by_rename(plan, bytes, open_attempts))
            return;
        [[fallthrough]];
    case Route::in_place:
        write_in_place_keeping_a_copy(plan.target, bytes, open_attempts);
        return;
    }
}

} // namespace corvane
